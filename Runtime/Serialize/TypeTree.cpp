/*
 * Resets type tree nodes and finds a node by its field path, going down one level per name.
 */
#include "Runtime/Serialize/TypeTree.h"

#include <cstring>

TypeTree::TypeTree() : m_Children(STLAllocator<TypeTree>(kMemTypeTree))
{
}

void TypeTree::Reset()
{
    // Destroys the whole subtree, so pointers to nodes below this one end here.
    m_Children.clear();
    m_Father = nullptr;
    m_Type.clear();
    m_Name.clear();
    m_ByteSize = -1;
    m_Index = -1;
    m_IsArray = 0;
    m_Version = 1;
    m_MetaFlag = 0;
    m_ByteOffset = -1;
    m_DirectPtr = nullptr;
}

const TypeTree* FindFieldByPath(const TypeTree& node, const char* path)
{
    const char* dot = std::strchr(path, '.');
    // For "position.x" the length is 8, and the recursion then looks for "x".
    const std::size_t length = dot != nullptr ? static_cast<std::size_t>(dot - path) : std::strlen(path);
    if (length == 0)
        return nullptr;
    for (const TypeTree& child : node.m_Children)
    {
        if (child.m_Name.size() != length || std::memcmp(child.m_Name.data(), path, length) != 0)
            continue;
        // The first child with the name decides; later siblings of the same name are not tried.
        return dot != nullptr ? FindFieldByPath(child, dot + 1) : &child;
    }
    return nullptr;
}

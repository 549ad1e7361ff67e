#pragma once

#include <cstdint>
#include <list>
#include <string>

#include "Runtime/Allocator/STLAllocator.h"

// One node per visited field; the root describes the whole object. Children
// are owned by their node and never move, so parent links and the cursor of
// the transfer that builds the tree stay valid while it grows.
class TypeTree
{
public:
    using Children = std::list<TypeTree, STLAllocator<TypeTree>>;

    TypeTree();
    TypeTree(const TypeTree&) = delete;
    TypeTree& operator=(const TypeTree&) = delete;

    // Back to a fresh node: no children, the defaults below.
    void Reset();

    Children m_Children;
    TypeTree* m_Father = nullptr;
    std::string m_Type;
    std::string m_Name;
    // Serialized size; a composite's is the sum of its children, -1 when it
    // varies (arrays, strings and anything holding one). Padding is not counted.
    std::int32_t m_ByteSize = -1;
    // Number in order of creation within one generation (the root has 0), or -1.
    std::int32_t m_Index = -1;
    std::int32_t m_IsArray = 0;
    std::int32_t m_Version = 1;
    std::uint32_t m_MetaFlag = 0;
    // From the start of the object; -1 when the field lies elsewhere.
    std::int32_t m_ByteOffset = -1;
    // The field's memory while the tree was built; meaningless afterwards.
    void* m_DirectPtr = nullptr;
};

// Follows a chain of field names joined by "." from node; null when a name
// does not match (byte-wise, case-sensitive) or the path has an empty part.
const TypeTree* FindFieldByPath(const TypeTree& node, const char* path);

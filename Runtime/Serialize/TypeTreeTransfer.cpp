/*
 * Builds a tree that describes an object's fields while its transfer function visits them; field
 * values are not read here. m_Current is the cursor: BeginTransfer adds a node below it and moves
 * down, EndTransfer adds the node's size to its parent and moves up, so each begin needs its end.
 * A begin without a current node fills the root, and ending the root leaves the cursor null.
 * SetVersion, Align and AddMetaFlag act on the open node and need one.
 */
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"

TypeTreeTransfer::TypeTreeTransfer(TypeTree& tree, std::uint32_t flags, const void* objectAddress,
                                   std::size_t objectSize)
    : m_Root(tree), m_Flags(flags), m_ObjectAddress(static_cast<const std::uint8_t*>(objectAddress)),
      m_ObjectSize(objectSize)
{
}

void TypeTreeTransfer::BeginTransfer(const char* name, const char* typeString, const void* data,
                                     std::uint32_t metaFlags)
{
    TypeTree* node;
    if (m_Current == nullptr)
    {
        node = &m_Root;
        node->m_Father = nullptr;
        node->m_MetaFlag = metaFlags;
    }
    else
    {
        node = &m_Current->m_Children.emplace_back();
        // The child inherits the flags its parent has so far; a flag added to the parent later
        // reaches only the children that follow.
        node->m_Father = m_Current;
        // Padding inside the parent says nothing about the new child.
        node->m_MetaFlag = (metaFlags | m_Current->m_MetaFlag) & ~static_cast<std::uint32_t>(kAnyChildAlignsMetaFlag);
    }
    node->m_Type = typeString;
    node->m_Name = name;
    // Starts at 0 instead of the default -1 so that the children's sizes can be added up.
    node->m_ByteSize = 0;

    // A node left out uses up no number: after the root's 0 it gets -1, and the next indexed node
    // gets 1.
    if ((node->m_MetaFlag & kNoIndexMetaFlag) != 0 && (m_Flags & kSkipIndexOfUnindexedFields) != 0)
        node->m_Index = -1;
    else
        node->m_Index = m_NextIndex++;

    const std::uint8_t* field = static_cast<const std::uint8_t*>(data);
    // Only memory inside the object gets an offset. In a 64-byte object, a field 16 bytes in gets
    // 16, while an element on the heap keeps -1.
    if (m_ObjectAddress != nullptr && field != nullptr && field >= m_ObjectAddress &&
        static_cast<std::size_t>(field - m_ObjectAddress) < m_ObjectSize)
        node->m_ByteOffset = static_cast<std::int32_t>(field - m_ObjectAddress);

    node->m_DirectPtr = const_cast<void*>(data);
    m_Current = node;
}

void TypeTreeTransfer::EndTransfer()
{
    TypeTree* child = m_Current;
    TypeTree* parent = child->m_Father;
    m_Current = parent;
    if (parent == nullptr)
        return;
    // Once -1, a parent stays so: children of 4 and 4 give 8, a string turns that into -1, and
    // another 4 leaves it there.
    if (child->m_ByteSize == -1 || parent->m_ByteSize == -1)
        parent->m_ByteSize = -1;
    else
        parent->m_ByteSize += child->m_ByteSize;
    if ((child->m_MetaFlag & kAnyChildAlignsMetaFlag) != 0)
        parent->m_MetaFlag |= kAnyChildAlignsMetaFlag;
}

void TypeTreeTransfer::EndTransferVariableSize()
{
    // Set last, to replace the sum of the children's sizes before EndTransfer passes it upwards.
    m_Current->m_ByteSize = -1;
    EndTransfer();
}

void TypeTreeTransfer::BeginArrayTransfer(const char* name, const char* typeString, const void* sizeField,
                                          std::uint32_t metaFlags)
{
    // Leaves the array node open with its size child in place; the caller adds the element node
    // and closes with EndTransferVariableSize.
    BeginTransfer(name, typeString, nullptr, metaFlags);
    m_Current->m_IsArray = 1;
    TransferBasicNode("size", "SInt32", sizeField, 4, 0);
}

void TypeTreeTransfer::TransferBasicNode(const char* name, const char* typeString, const void* data,
                                         std::int32_t byteSize, std::uint32_t metaFlags)
{
    BeginTransfer(name, typeString, data, metaFlags);
    m_Current->m_ByteSize = byteSize;
    EndTransfer();
}

void TypeTreeTransfer::TransferTypeless(std::uint32_t& byteSize, const char* name, std::uint32_t metaFlags)
{
    BeginArrayTransfer(name, "TypelessData", &byteSize, metaFlags);
    TransferBasicNode("data", "UInt8", nullptr, 1, 0);
    EndTransferVariableSize();
    // The cursor is back on the parent by now, so the mark lands on the typeless node, its last
    // child.
    Align();
}

void TypeTreeTransfer::SetVersion(int version)
{
    m_Current->m_Version = version;
}

void TypeTreeTransfer::Align()
{
    // Padding is recorded on the child it follows, so without children there is nothing to mark.
    if (m_Current->m_Children.empty())
        return;
    m_Current->m_Children.back().m_MetaFlag |= kAlignBytesMetaFlag;
    m_Current->m_MetaFlag |= kAnyChildAlignsMetaFlag;
}

void TypeTreeTransfer::AddMetaFlag(std::uint32_t metaFlags)
{
    m_Current->m_MetaFlag |= metaFlags;
}

void BuildTypeTree(Object& object, TypeTree& tree, std::uint32_t flags)
{
    tree.Reset();
    const ClassInfo* info = GetClassInfo(object.GetClassID());
    // Without class info the size is 0, no field passes the range test, and every byte offset
    // stays -1.
    TypeTreeTransfer transfer(tree, flags, &object, info != nullptr ? info->size : 0);
    object.VirtualTransfer(transfer);
}

#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferKinds.h"
#include "Runtime/Serialize/TypeTree.h"

class Object;

// The transfer kind that describes fields instead of moving them: each visit
// appends a node to a type tree, with the field's type name, size, meta flags
// and where it lies in the object.
class TypeTreeTransfer
{
public:
    // objectAddress and objectSize locate fields inside the object; a field
    // outside [objectAddress, objectAddress + objectSize) gets offset -1.
    TypeTreeTransfer(TypeTree& tree, std::uint32_t flags, const void* objectAddress, std::size_t objectSize);
    TypeTreeTransfer(const TypeTreeTransfer&) = delete;
    TypeTreeTransfer& operator=(const TypeTreeTransfer&) = delete;

    std::uint32_t GetFlags() const { return m_Flags; }

    template <class T> void Transfer(T& data, const char* name, std::uint32_t metaFlags = 0)
    {
        BeginTransfer(name, SerializeTraits<T>::GetTypeString(), &data, metaFlags);
        SerializeTraits<T>::Transfer(data, *this);
        EndTransfer();
    }

    // A basic value under a type name of the caller's choosing.
    template <class T>
    void TransferWithTypeString(T& data, const char* name, const char* typeString, std::uint32_t metaFlags = 0)
    {
        BeginTransfer(name, typeString, &data, metaFlags);
        TransferBasicData(data);
        EndTransfer();
    }

    template <class T> void TransferBasicData(T&) { m_Current->m_ByteSize = static_cast<std::int32_t>(sizeof(T)); }

    template <class Reference> void TransferPPtr(Reference& data)
    {
        // Only the file index lies where the reference does.
        TransferBasicNode("m_FileID", "SInt32", &data, 4, 0x1);
        TransferBasicNode("m_PathID", "SInt32", nullptr, 4, 0x1);
    }

    template <class Container> void TransferSTLStyleArray(Container&, std::uint32_t arrayMetaFlags)
    {
        typename Container::value_type element{};
        TransferArrayOf(element, arrayMetaFlags);
        if constexpr (kAlignsAfterElements<Container>)
            Align();
    }

    template <class Container> void TransferSTLStyleMap(Container&)
    {
        typename MutableElementOf<Container>::Type element{};
        TransferArrayOf(element, 0);
    }

    // A run of raw bytes whose length is known only at run time.
    void TransferTypeless(std::uint32_t& byteSize, const char* name, std::uint32_t metaFlags = 0);
    void TransferTypelessData(std::uint32_t, void*) {}

    void BeginTransfer(const char* name, const char* typeString, const void* data, std::uint32_t metaFlags);
    void EndTransfer();
    void EndTransferVariableSize();
    void BeginArrayTransfer(const char* name, const char* typeString, const void* sizeField, std::uint32_t metaFlags);
    void SetVersion(int version);
    void Align();
    void AddMetaFlag(std::uint32_t metaFlags);

private:
    template <class Element> void TransferArrayOf(Element& element, std::uint32_t arrayMetaFlags)
    {
        BeginArrayTransfer("Array", "Array", nullptr, arrayMetaFlags);
        Transfer(element, "data");
        EndTransferVariableSize();
    }
    void TransferBasicNode(const char* name, const char* typeString, const void* data, std::int32_t byteSize,
                           std::uint32_t metaFlags);

    TypeTree& m_Root;
    TypeTree* m_Current = nullptr;
    std::uint32_t m_Flags;
    const std::uint8_t* m_ObjectAddress;
    std::size_t m_ObjectSize;
    std::int32_t m_NextIndex = 0;
};

// Resets tree and fills it with the object's fields; the root is "Base" with
// the class's name as type.
void BuildTypeTree(Object& object, TypeTree& tree, std::uint32_t flags);

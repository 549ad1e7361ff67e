/*
 * Turns a visit of an object's fields into bytes. Transfer hands a field to the SerializeTraits of
 * its type, and the values end up in the cached writer. No names or types go into the stream, so
 * the order and width of what is written have to match what StreamedReadTransfer consumes. The
 * cached writer has to be initialized through GetCachedWriter before the first field and finished
 * after the last.
 */
#pragma once

#include <cstddef>
#include <cstdint>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferKinds.h"

// Appends fields to a block-cached stream in native byte order, with padding
// only after strings, byte arrays, typeless data and where a class aligns.
class StreamedWriteTransfer
{
public:
    explicit StreamedWriteTransfer(std::uint32_t flags = 0) : m_Flags(flags) {}
    StreamedWriteTransfer(const StreamedWriteTransfer&) = delete;
    StreamedWriteTransfer& operator=(const StreamedWriteTransfer&) = delete;

    CachedWriter& GetCachedWriter() { return m_Cache; }
    std::uint32_t GetFlags() const { return m_Flags; }

    template <class T> void Transfer(T& data, const char*, std::uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferWithTypeString(T& data, const char*, const char*, std::uint32_t = 0)
    {
        TransferBasicData(data);
    }

    // Copies the value as it lies in memory, so T alone decides the stored width; the methods
    // below cast to std::int32_t to fix it at 4 bytes.
    template <class T> void TransferBasicData(const T& data) { m_Cache.Write(&data, sizeof(T)); }

    template <class Reference> void TransferPPtr(Reference& data)
    {
        const int instanceID = data.GetInstanceID();
        if ((m_Flags & kReferencesAsFileIdentifiers) != 0)
        {
            const FileIdentifier identifier = InstanceIDToFileIdentifier(instanceID);
            TransferBasicData(static_cast<std::int32_t>(identifier.fileID));
            TransferBasicData(static_cast<std::int32_t>(identifier.pathID));
        }
        else
        {
            TransferBasicData(static_cast<std::int32_t>(instanceID));
            // The zero fills the path ID's place: a reference takes 8 bytes in either mode, and
            // the reader consumes both values before it looks at the flag.
            TransferBasicData(std::int32_t{0});
        }
    }

    template <class Container> void TransferSTLStyleArray(Container& data, std::uint32_t)
    {
        using Element = typename Container::value_type;
        // The count goes first, as a signed 32-bit value. Three block-copied 4-byte elements make
        // 4 + 12 = 16 bytes.
        TransferBasicData(static_cast<std::int32_t>(data.size()));
        if constexpr (kIsBlockCopyElement<Element>)
        {
            // Taking the address of data[0] needs an element to exist.
            if (!data.empty())
                m_Cache.WriteBytes(&data[0], data.size() * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        // Runs for an empty container too, as it does in the reader.
        if constexpr (kAlignsAfterElements<Container>)
            Align();
    }

    // Keys are const in place; writing only reads them.
    template <class Container> void TransferSTLStyleMap(Container& data)
    {
        using Key = typename Container::key_type;
        TransferBasicData(static_cast<std::int32_t>(data.size()));
        for (auto& stored : data)
        {
            // An element with a second is written as key, then value; otherwise the element is
            // itself the key.
            if constexpr (requires { stored.second; })
            {
                Transfer(const_cast<Key&>(stored.first), "first");
                Transfer(stored.second, "second");
            }
            else
            {
                Transfer(const_cast<Key&>(stored), "data");
            }
        }
    }

    // Streams the size only; the bytes follow with TransferTypelessData.
    void TransferTypeless(std::uint32_t& byteSize, const char*, std::uint32_t = 0)
    {
        // The reader takes this as a signed count and refuses a negative one, so the size has to
        // fit std::int32_t.
        TransferBasicData(static_cast<std::int32_t>(byteSize));
    }
    void TransferTypelessData(std::uint32_t byteSize, const void* data);

    // The stream carries no description of its fields, so these hooks have nothing to do.
    void BeginTransfer(const char*, const char*, const void*, std::uint32_t) {}
    void EndTransfer() {}
    void SetVersion(int) {}
    void AddMetaFlag(std::uint32_t) {}
    void Align() { m_Cache.Align(); }

private:
    CachedWriter m_Cache;
    std::uint32_t m_Flags;
};

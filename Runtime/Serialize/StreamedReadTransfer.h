#pragma once

#include <cstddef>
#include <cstdint>
#include <utility>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/TransferKinds.h"

// Fills fields from a block-cached stream. Stored element counts come from
// files and are never trusted: a count that the bytes left in the range
// cannot hold is reported as corruption and read as 0, so a broken file can
// neither make the reader allocate without bound nor read garbage.
class StreamedReadTransfer
{
public:
    explicit StreamedReadTransfer(std::uint32_t flags = 0) : m_Flags(flags) {}
    StreamedReadTransfer(const StreamedReadTransfer&) = delete;
    StreamedReadTransfer& operator=(const StreamedReadTransfer&) = delete;

    CachedReader& GetCachedReader() { return m_Cache; }
    std::uint32_t GetFlags() const { return m_Flags; }

    template <class T> void Transfer(T& data, const char*, std::uint32_t = 0)
    {
        SerializeTraits<T>::Transfer(data, *this);
    }

    template <class T> void TransferWithTypeString(T& data, const char*, const char*, std::uint32_t = 0)
    {
        TransferBasicData(data);
    }

    template <class T> void TransferBasicData(T& data) { m_Cache.ReadValue(data); }
    // A file may hold any byte where a bool is stored, and a bool may only
    // hold 0 or 1: every byte but 0 reads as true.
    void TransferBasicData(bool& data)
    {
        std::uint8_t stored = 0;
        m_Cache.ReadValue(stored);
        data = stored != 0;
    }

    template <class Reference> void TransferPPtr(Reference& data)
    {
        std::int32_t fileID = 0;
        std::int32_t pathID = 0;
        TransferBasicData(fileID);
        TransferBasicData(pathID);
        data.SetInstanceID((m_Flags & kReferencesAsFileIdentifiers) != 0 ? FileIdentifierToInstanceID(fileID, pathID)
                                                                         : fileID);
    }

    template <class Container> void TransferSTLStyleArray(Container& data, std::uint32_t)
    {
        using Element = typename Container::value_type;
        if (m_Cache.HasActiveResourceImage())
        {
            TransferArrayFromResourceImage(data);
            return;
        }
        const std::size_t count = ReadElementCount(SerializeTraits<Element>::kMinimumStoredSize);
        if (!ResizeContainer(data, count))
            return;
        if constexpr (kIsBlockCopyElement<Element>)
        {
            if (count != 0)
                m_Cache.ReadDirect(&data[0], count * sizeof(Element));
        }
        else
        {
            for (Element& element : data)
                Transfer(element, "data");
        }
        if constexpr (kAlignsAfterElements<Container>)
            Align();
    }

    template <class Container> void TransferSTLStyleMap(Container& data)
    {
        using Element = typename MutableElementOf<Container>::Type;
        const std::size_t count = ReadElementCount(SerializeTraits<Element>::kMinimumStoredSize);
        data.clear();
        for (std::size_t i = 0; i < count; ++i)
        {
            Element element{};
            Transfer(element, "data");
            data.insert(std::move(element));
        }
    }

    // The stored size goes to byteSize; a size the range cannot hold is
    // reported and read as 0, since the caller allocates that many bytes.
    void TransferTypeless(std::uint32_t& byteSize, const char* name, std::uint32_t metaFlags = 0);
    // Null data skips the bytes.
    void TransferTypelessData(std::uint32_t byteSize, void* data);

    void BeginTransfer(const char*, const char*, const void*, std::uint32_t) {}
    void EndTransfer() {}
    void SetVersion(int) {}
    void AddMetaFlag(std::uint32_t) {}
    void Align() { m_Cache.Align(); }

    // 0 after a report when the count is negative or needs more bytes than
    // the range has left. For arrays whose elements the caller makes itself.
    // Inline: every string and array of every object starts with it.
    std::size_t ReadElementCount(std::size_t minimumElementSize)
    {
        std::int32_t stored = 0;
        TransferBasicData(stored);
        std::size_t bytes = 0;
        if (stored < 0 || __builtin_mul_overflow(static_cast<std::size_t>(stored), minimumElementSize, &bytes) ||
            bytes > m_Cache.GetBytesLeftInRange())
        {
            m_Cache.ReportCorrupted();
            return 0;
        }
        return static_cast<std::size_t>(stored);
    }
    // Consumes the stored element count and image offset of an array whose
    // elements this reader cannot take from an image, and clears the active
    // image, which serves exactly one array.
    void SkipResourceImageArray();

private:
    // Consumes the stored element count and image offset of an array and
    // clears the active image, which serves exactly one array. The memory of
    // the elements in the image, or null (after a report) with count 0.
    std::uint8_t* ReadResourceImageArray(std::size_t elementSize, std::size_t& count);

    template <class Container> bool ResizeContainer(Container& data, std::size_t count)
    {
        if constexpr (requires { data.SetSizeFilled(count, typename Container::value_type{}); })
        {
            if (data.SetSizeFilled(count, typename Container::value_type{}))
                return true;
            data.ClearAndRelease();
            m_Cache.ReportCorrupted();
            return false;
        }
        else
        {
            data.resize(count);
            return true;
        }
    }

    template <class T> void TransferArrayFromResourceImage(dynamic_array<T>& data)
    {
        std::size_t count = 0;
        std::uint8_t* address = ReadResourceImageArray(sizeof(T), count);
        if (address != nullptr)
        {
            T* first = reinterpret_cast<T*>(address);
            data.AssignExternal(first, first + count);
        }
        else
        {
            data.ClearAndRelease();
        }
    }

    // Strings and standard vectors consume the stored pair and keep their contents.
    template <class Container> void TransferArrayFromResourceImage(Container&) { SkipResourceImageArray(); }

    CachedReader m_Cache;
    std::uint32_t m_Flags;
};

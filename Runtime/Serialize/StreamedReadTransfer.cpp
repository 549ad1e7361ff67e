/*
 * Reads two forms of bulk data: byte blocks held in the stream, whose size and bytes come through
 * separate calls, and arrays whose elements lie in a resource image, for which the stream holds
 * just a count and an offset.
 */
#include "Runtime/Serialize/StreamedReadTransfer.h"

namespace
{
struct StoredResourceImageArray
{
    std::int32_t size = 0;
    std::int32_t offset = 0;
};
} // namespace

void StreamedReadTransfer::TransferTypeless(std::uint32_t& byteSize, const char*, std::uint32_t)
{
    byteSize = static_cast<std::uint32_t>(ReadElementCount(1));
}

void StreamedReadTransfer::TransferTypelessData(std::uint32_t byteSize, void* data)
{
    // An empty block has no padding either, just as the writer leaves it out, so both stay in
    // step.
    if (byteSize == 0)
        return;
    if (data != nullptr)
        m_Cache.ReadDirect(data, byteSize);
    else
        m_Cache.Skip(byteSize);
    Align();
}

std::uint8_t* StreamedReadTransfer::ReadResourceImageArray(std::size_t elementSize, std::size_t& count)
{
    StoredResourceImageArray stored;
    TransferBasicData(stored.size);
    TransferBasicData(stored.offset);
    std::uint8_t* address = nullptr;
    std::size_t bytes = 0;
    // Signs are tested before the casts, which would turn a negative value into a huge one. A
    // count of 3 with 16-byte elements asks for 48 bytes at the offset.
    if (stored.size < 0 || stored.offset < 0 ||
        __builtin_mul_overflow(static_cast<std::size_t>(stored.size), elementSize, &bytes))
        m_Cache.ReportCorrupted();
    else
        address = m_Cache.GetResourceImageAddress(static_cast<std::uint64_t>(stored.offset), bytes);
    // Cleared after a failure too, so the next array is read from the stream.
    m_Cache.ClearActiveResourceImage();
    count = address != nullptr ? static_cast<std::size_t>(stored.size) : 0;
    return address;
}

void StreamedReadTransfer::SkipResourceImageArray()
{
    StoredResourceImageArray stored;
    TransferBasicData(stored.size);
    TransferBasicData(stored.offset);
    m_Cache.ClearActiveResourceImage();
}

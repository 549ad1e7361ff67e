/*
 * Runs one value through the streamed write or read transfer over an in-memory cache, so tests can
 * compare stored bytes exactly. The vector from the write side can be passed straight to the read
 * side, and a further helper builds expected bytes from plain numbers.
 */
#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"

// One value through the streamed kinds and a memory buffer, as a class's
// transfer function would move one field.
template <class T> std::vector<std::uint8_t> WriteTransferredBytes(T& value, std::uint32_t flags = 0)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    StreamedWriteTransfer transfer(flags);
    transfer.GetCachedWriter().InitWrite(cache);
    transfer.Transfer(value, "value");
    // Finish before the buffer is copied out below, so the copy holds the completed stream.
    transfer.GetCachedWriter().FinishWriting();
    return std::vector<std::uint8_t>(buffer.begin(), buffer.end());
}

// The position the read reached.
template <class T>
std::size_t ReadTransferredBytes(const std::vector<std::uint8_t>& bytes, T& value, std::uint32_t flags = 0)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer(flags);
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    transfer.Transfer(value, "value");
    // Comparing this with bytes.size() shows whether the value consumed the whole input.
    return transfer.GetCachedReader().End();
}

template <class T> std::vector<std::uint8_t> LittleEndianBytes(std::initializer_list<T> values)
{
    std::vector<std::uint8_t> bytes;
    for (T value : values)
    {
        // Copies the host's own representation, so on a little-endian machine a 16-bit 0x0102
        // becomes 02 01.
        const auto* first = reinterpret_cast<const std::uint8_t*>(&value);
        bytes.insert(bytes.end(), first, first + sizeof(T));
    }
    return bytes;
}

/*
 * Helpers that move an object's fields to and from a plain byte vector through the streamed
 * transfers, and that build the expected bytes by hand for comparison.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "Runtime/Serialize/SerializeUtility.h"

// An object's serialized fields in the streamed form.
inline std::vector<std::uint8_t> WriteObjectBytes(Object& object)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    StreamedWriteTransfer transfer;
    transfer.GetCachedWriter().InitWrite(cache);
    object.VirtualTransfer(transfer);
    // Finishing has to come before the buffer is copied, since the cached writer may still hold
    // data that has not reached it.
    EXPECT_TRUE(transfer.GetCachedWriter().FinishWriting());
    return std::vector<std::uint8_t>(buffer.begin(), buffer.end());
}

// The position the read reached.
inline std::size_t ReadObjectBytes(Object& object, const std::vector<std::uint8_t>& bytes)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    buffer.Assign(bytes.data(), bytes.data() + bytes.size());
    MemoryCacheReader cache(buffer);
    StreamedReadTransfer transfer;
    transfer.GetCachedReader().InitRead(cache, 0, bytes.size());
    object.VirtualTransfer(transfer);
    // A caller can compare this with the input size to see whether the read consumed everything.
    return transfer.GetCachedReader().End();
}

// A string as the streams hold it: 32-bit length, the bytes, padding to 4.
inline void AppendStreamedString(std::vector<std::uint8_t>& bytes, const std::string& text)
{
    const std::uint32_t length = static_cast<std::uint32_t>(text.size());
    bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&length),
                 reinterpret_cast<const std::uint8_t*>(&length) + sizeof(length));
    bytes.insert(bytes.end(), text.begin(), text.end());
    // Padding is counted from the start of the whole vector, not of this string, so appended
    // pieces stay aligned as they would in one stream. An empty string in an empty vector gives 4
    // bytes and no padding.
    while (bytes.size() % 4 != 0)
        bytes.push_back(0);
}

inline void AppendStreamedCount(std::vector<std::uint8_t>& bytes, std::uint32_t count)
{
    // Written in the machine's own byte order. Four bytes leave the alignment as it was, so no
    // padding follows.
    bytes.insert(bytes.end(), reinterpret_cast<const std::uint8_t*>(&count),
                 reinterpret_cast<const std::uint8_t*>(&count) + sizeof(count));
}

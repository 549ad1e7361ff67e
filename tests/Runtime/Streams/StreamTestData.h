#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Bytes that compress well but are not trivially repetitive.
inline std::vector<uint8_t> StreamTestPattern(size_t size)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<uint8_t>((i * 7 + i / 300) & 0xff);
    return bytes;
}

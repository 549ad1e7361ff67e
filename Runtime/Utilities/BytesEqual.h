#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Up to this many bytes BytesEqual compares inline and calls nothing.
inline constexpr std::size_t kBytesEqualInlineBytes = 64;

// Equality of two byte ranges. Names and short texts, the common case, are
// compared inline, where memcmp's call and set-up cost more than the
// comparison: eight bytes at a time, the last eight overlapping the ones
// before. Longer ranges go to memcmp.
inline bool BytesEqual(const void* a, const void* b, std::size_t bytes)
{
    if (bytes > kBytesEqualInlineBytes)
        return std::memcmp(a, b, bytes) == 0;
    const auto* left = static_cast<const unsigned char*>(a);
    const auto* right = static_cast<const unsigned char*>(b);
    const auto eightAt = [](const unsigned char* from, std::size_t offset) {
        std::uint64_t eight;
        std::memcpy(&eight, from + offset, sizeof(eight));
        return eight;
    };
    if (bytes < sizeof(std::uint64_t))
    {
        for (std::size_t i = 0; i < bytes; ++i)
            if (left[i] != right[i])
                return false;
        return true;
    }
    for (std::size_t offset = 0; offset + sizeof(std::uint64_t) < bytes; offset += sizeof(std::uint64_t))
        if (eightAt(left, offset) != eightAt(right, offset))
            return false;
    const std::size_t last = bytes - sizeof(std::uint64_t);
    return eightAt(left, last) == eightAt(right, last);
}

#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// Up to this many bytes BytesEqual compares inline and calls nothing.
inline constexpr std::size_t kBytesEqualInlineBytes = 64;

// Equality of two byte ranges of at most kBytesEqualInlineBytes, compared
// inline: from eight bytes on, the first and the last eight (which overlap up
// to sixteen), then the eights between. The walk is bounded by the limit, not
// by the length alone, so the compiler unrolls it whatever it knows of the
// length.
inline bool ShortBytesEqual(const void* a, const void* b, std::size_t bytes)
{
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
    const std::size_t last = bytes - sizeof(std::uint64_t);
    if (eightAt(left, 0) != eightAt(right, 0) || eightAt(left, last) != eightAt(right, last))
        return false;
    for (std::size_t offset = sizeof(std::uint64_t); offset + sizeof(std::uint64_t) < kBytesEqualInlineBytes;
         offset += sizeof(std::uint64_t))
    {
        if (offset >= last)
            break;
        if (eightAt(left, offset) != eightAt(right, offset))
            return false;
    }
    return true;
}

// Equality of two byte ranges. Names and short texts, the common case, are
// compared inline, where memcmp's call and set-up cost more than the
// comparison. Longer ranges go to memcmp.
inline bool BytesEqual(const void* a, const void* b, std::size_t bytes)
{
    if (bytes > kBytesEqualInlineBytes)
        return std::memcmp(a, b, bytes) == 0;
    return ShortBytesEqual(a, b, bytes);
}

#pragma once

#include <cstddef>

// Asks the caches for every line of the bytes from start on, so that a later
// read of an object scattered over the heap finds it there.
inline void PrefetchBytes(const void* start, std::size_t bytes)
{
    constexpr std::size_t kCacheLine = 64;
    const char* first = static_cast<const char*>(start);
    for (std::size_t offset = 0; offset < bytes; offset += kCacheLine)
        __builtin_prefetch(first + offset);
    __builtin_prefetch(first + bytes - 1);
}

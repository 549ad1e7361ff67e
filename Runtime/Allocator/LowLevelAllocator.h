#pragma once

#include <cstddef>

// The system heap with a 16-byte prefix before every block that records the
// requested size; the default allocator, stack blocks and address-map tables
// sit on it.
class LowLevelAllocator
{
public:
    static constexpr std::size_t kPrefixSize = 16;

    static void* Malloc(std::size_t size);
    static void* Realloc(void* p, std::size_t size);
    static void Free(void* p);
    // Zeroed; null when count x elementSize does not fit a size_t.
    static void* Calloc(std::size_t count, std::size_t elementSize);
    static std::size_t GetSize(const void* p);
};

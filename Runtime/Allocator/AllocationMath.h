#pragma once

#include <cstddef>
#include <cstdint>

// Alignments are powers of two.
constexpr std::size_t AlignUp(std::size_t value, std::size_t align) { return (value + align - 1) & ~(align - 1); }

inline char* AlignUp(char* pointer, std::size_t align)
{
    return reinterpret_cast<char*>(AlignUp(reinterpret_cast<std::uintptr_t>(pointer), align));
}

inline bool IsAligned(const void* pointer, std::size_t align)
{
    return (reinterpret_cast<std::uintptr_t>(pointer) & (align - 1)) == 0;
}

// True when a + b would wrap: a request that large can never be served, and
// letting it wrap would hand out a block smaller than asked.
constexpr bool AdditionOverflows(std::size_t a, std::size_t b) { return a > SIZE_MAX - b; }

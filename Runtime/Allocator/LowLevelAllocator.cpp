/*
 * Wraps malloc, realloc, calloc and free so that each block remembers its requested size. Callers
 * hold a pointer 16 bytes into the raw block, so one taken here must be resized and released here
 * too.
 */
#include "Runtime/Allocator/LowLevelAllocator.h"

#include <cstdlib>
#include <cstring>

#include "Runtime/Allocator/AllocationMath.h"

namespace
{
void* RecordLowLevelSize(void* raw, std::size_t size)
{
    if (raw == nullptr)
        return nullptr;
    std::memcpy(raw, &size, sizeof(size));
    return static_cast<char*>(raw) + LowLevelAllocator::kPrefixSize;
}
} // namespace

void* LowLevelAllocator::Malloc(std::size_t size)
{
    if (AdditionOverflows(size, kPrefixSize))
        return nullptr;
    return RecordLowLevelSize(std::malloc(size + kPrefixSize), size);
}

void* LowLevelAllocator::Realloc(void* p, std::size_t size)
{
    if (p == nullptr)
        return Malloc(size);
    if (AdditionOverflows(size, kPrefixSize))
        return nullptr;
    // The system realloc carries the prefix along with the data, so only the size is rewritten. On
    // failure the null passes through and the old block, with its old size, stays valid.
    return RecordLowLevelSize(std::realloc(static_cast<char*>(p) - kPrefixSize, size + kPrefixSize), size);
}

void LowLevelAllocator::Free(void* p)
{
    if (p != nullptr)
        std::free(static_cast<char*>(p) - kPrefixSize);
}

void* LowLevelAllocator::Calloc(std::size_t count, std::size_t elementSize)
{
    // Dividing tests the product without computing it, as an overflowed one would wrap to a small
    // size.
    if (elementSize != 0 && count > SIZE_MAX / elementSize)
        return nullptr;
    const std::size_t size = count * elementSize;
    if (AdditionOverflows(size, kPrefixSize))
        return nullptr;
    return RecordLowLevelSize(std::calloc(1, size + kPrefixSize), size);
}

std::size_t LowLevelAllocator::GetSize(const void* p)
{
    std::size_t size;
    std::memcpy(&size, static_cast<const char*>(p) - kPrefixSize, sizeof(size));
    return size;
}

#include "Runtime/Allocator/MemoryManager.h"

#include <cstdlib>

// Interim bodies so callers link while the labelled allocators land.
void* MallocWithLabel(std::size_t size, std::size_t align, MemLabelId, int, const char*, int)
{
    return size == 0 ? nullptr : std::aligned_alloc(align, (size + align - 1) / align * align);
}

void* MallocWithLabelDefaultAlign(std::size_t size, MemLabelId label, const char* file, int line)
{
    return MallocWithLabel(size, kDefaultMemoryAlignment, label, kAllocateOptionNone, file, line);
}

void* ReallocWithLabel(void* p, std::size_t size, std::size_t, MemLabelId, int, const char*, int)
{
    return std::realloc(p, size);
}

void FreeWithLabel(void* p, MemLabelId) { std::free(p); }

void FreeWithLabel(void* p, MemLabelId label, const char*, int) { FreeWithLabel(p, label); }

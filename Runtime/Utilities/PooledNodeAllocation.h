#pragma once

#include <cstddef>
#include <limits>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"

// Where the allocators of node-based containers get their memory: node
// containers ask for one node at a time, which a pool of node-sized blocks
// serves; anything else (several nodes, bucket arrays) comes from the heap
// under PoolAlloc. The pool is reached through takeBlock(size) -> block or
// null, and returnBlock(block).
template <class T, class TakeBlock> T* AllocatePooledNodes(std::size_t count, TakeBlock takeBlock)
{
    static_assert(alignof(T) <= alignof(void*), "pool blocks are pointer-aligned");
    // A count whose size does not fit would wrap to a small block.
    if (count > std::numeric_limits<std::size_t>::max() / sizeof(T))
        throw std::bad_array_new_length();
    void* memory = count == 1 ? takeBlock(sizeof(T)) : MallocWithLabel(count * sizeof(T), alignof(T), kMemPoolAlloc);
    if (memory == nullptr)
        throw std::bad_alloc();
    return static_cast<T*>(memory);
}

template <class T, class ReturnBlock> void DeallocatePooledNodes(T* pointer, std::size_t count, ReturnBlock returnBlock)
{
    if (count == 1)
        returnBlock(pointer);
    else
        FreeWithLabel(pointer, kMemPoolAlloc);
}

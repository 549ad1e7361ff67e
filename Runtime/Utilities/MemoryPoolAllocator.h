#pragma once

#include <cstddef>

#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/PooledNodeAllocation.h"

// A container allocator for node-based containers whose nodes come and go all
// the time: single nodes come from the engine's shared "mempoolalloc" pool for
// the node's real size; larger requests go to the manager under PoolAlloc.
template <class T> class MemoryPoolAllocator
{
public:
    using value_type = T;

    MemoryPoolAllocator() = default;
    template <class U> MemoryPoolAllocator(const MemoryPoolAllocator<U>&) {}

    T* allocate(std::size_t count)
    {
        return AllocatePooledNodes<T>(count, [](std::size_t size) { return NodePool().Allocate(size); });
    }

    void deallocate(T* pointer, std::size_t count)
    {
        DeallocatePooledNodes(pointer, count, [](void* block) { NodePool().Deallocate(block); });
    }

    template <class U> bool operator==(const MemoryPoolAllocator<U>&) const { return true; }

    // One pool per node size, made on first use and released at exit.
    static MemoryPool& NodePool()
    {
        static MemoryPool pool(false, "mempoolalloc", sizeof(T), kBubbleSize, kMemPoolAlloc);
        return pool;
    }

private:
    static constexpr std::size_t kBubbleSize = 32768;
};

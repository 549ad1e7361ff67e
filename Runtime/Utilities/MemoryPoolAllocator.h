#pragma once

#include <cstddef>
#include <new>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/MemoryPool.h"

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
        void* memory = count == 1 ? NodePool().Allocate(sizeof(T))
                                  : MallocWithLabel(count * sizeof(T), alignof(T), kMemPoolAlloc);
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }

    void deallocate(T* pointer, std::size_t count)
    {
        if (count == 1)
            NodePool().Deallocate(pointer);
        else
            FreeWithLabel(pointer, kMemPoolAlloc);
    }

    template <class U> bool operator==(const MemoryPoolAllocator<U>&) const { return true; }

    // One pool per node size, made on first use and released at exit.
    static MemoryPool& NodePool()
    {
        static_assert(alignof(T) <= alignof(void*), "pool blocks are pointer-aligned");
        static MemoryPool pool(false, "mempoolalloc", sizeof(T), kBubbleSize, kMemPoolAlloc);
        return pool;
    }

private:
    static constexpr std::size_t kBubbleSize = 32768;
};

/*
 * Serves container nodes from a pool created on the first request, and larger ones from the heap.
 */
#include "Runtime/Serialize/RemapperPool.h"

namespace
{
constexpr std::size_t kRemapperPoolBubbleSize = 16384;
} // namespace

void* RemapperPool::Allocate(std::size_t size)
{
    if (!m_Pool)
        m_Pool = std::make_unique<MemoryPool>(false, "Remapper pool", size, kRemapperPoolBubbleSize, kMemPoolAlloc);
    if (ServedByPool(size))
        return m_Pool->Allocate(size);
    return MallocWithLabel(size, alignof(void*), kMemPoolAlloc);
}

void RemapperPool::Deallocate(void* block, std::size_t size)
{
    // The size must equal the one given to Allocate, since it decides where the block goes back.
    if (ServedByPool(size))
        m_Pool->Deallocate(block);
    else
        FreeWithLabel(block, kMemPoolAlloc);
}

#pragma once

#include <cstddef>
#include <memory>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Utilities/MemoryPool.h"
#include "Runtime/Utilities/PooledNodeAllocation.h"

// Fixed-size blocks for the nodes of the persistent manager's maps and lists,
// which gain and lose a node per object loaded. The block size is taken from
// the first node asked for, since only the container knows its node's real
// size (it differs between 32- and 64-bit builds and between libraries); a
// larger request is served by the heap rather than refused.
class RemapperPool
{
public:
    RemapperPool() = default;
    RemapperPool(const RemapperPool&) = delete;
    RemapperPool& operator=(const RemapperPool&) = delete;

    void* Allocate(std::size_t size);
    void Deallocate(void* block, std::size_t size);

    // 0 until the first node was allocated.
    std::size_t GetBlockSize() const { return m_Pool ? m_Pool->GetBlockSize() : 0; }
    std::size_t GetBubbleCount() const { return m_Pool ? m_Pool->GetBubbleCount() : 0; }

private:
    bool ServedByPool(std::size_t size) const { return m_Pool && size <= m_Pool->GetBlockSize(); }

    std::unique_ptr<MemoryPool> m_Pool;
};

// Node allocator for standard containers that share one RemapperPool.
template <class T> class RemapperPoolAllocator
{
public:
    using value_type = T;

    explicit RemapperPoolAllocator(RemapperPool& pool) : m_Pool(&pool) {}
    template <class U> RemapperPoolAllocator(const RemapperPoolAllocator<U>& other) : m_Pool(other.GetPool()) {}

    T* allocate(std::size_t count)
    {
        return AllocatePooledNodes<T>(count, [this](std::size_t size) { return m_Pool->Allocate(size); });
    }

    void deallocate(T* pointer, std::size_t count)
    {
        DeallocatePooledNodes(pointer, count, [this](void* block) { m_Pool->Deallocate(block, sizeof(T)); });
    }

    RemapperPool* GetPool() const { return m_Pool; }
    template <class U> bool operator==(const RemapperPoolAllocator<U>& other) const { return m_Pool == other.GetPool(); }

private:
    RemapperPool* m_Pool;
};

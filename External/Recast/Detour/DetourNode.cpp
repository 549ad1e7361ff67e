/*
 * Sets up, resets and frees the node pool and the heap that a path search works on; the lookups
 * and sifts are inline in the header. Both classes allocate their arrays once, in the constructor,
 * and the dtAlloc functions here return null if that fails. Each dtFree function runs the
 * destructor before releasing the object's own memory.
 */
#include "External/Recast/Detour/DetourNode.h"

#include "External/Recast/Detour/DetourAlloc.h"

#include <cstring>
#include <new>

dtNodePool::dtNodePool(int maxNodes, int hashSize)
    : m_nodes(static_cast<dtNode*>(dtAlloc(sizeof(dtNode) * std::size_t(maxNodes)))),
      m_first(static_cast<dtNodeIndex*>(dtAlloc(sizeof(dtNodeIndex) * std::size_t(hashSize)))),
      m_next(static_cast<dtNodeIndex*>(dtAlloc(sizeof(dtNodeIndex) * std::size_t(maxNodes)))),
      m_maxNodes(maxNodes), m_hashSize(hashSize), m_nodeCount(0)
{
    if (isUsable())
    {
        // Bytes of 0xFF make each 16-bit entry 0xFFFF, which is DT_NULL_IDX, so each chain starts
        // empty.
        std::memset(m_first, 0xFF, sizeof(dtNodeIndex) * std::size_t(m_hashSize));
        std::memset(m_next, 0xFF, sizeof(dtNodeIndex) * std::size_t(m_maxNodes));
    }
}

dtNodePool::~dtNodePool()
{
    dtFree(m_nodes);
    dtFree(m_next);
    dtFree(m_first);
}

void dtNodePool::clear()
{
    // Resetting the buckets is enough: getNode rewrites a node's m_next entry before linking it
    // again.
    std::memset(m_first, 0xFF, sizeof(dtNodeIndex) * std::size_t(m_hashSize));
    m_nodeCount = 0;
}

dtNodeQueue::dtNodeQueue(int capacity)
    : m_heap(static_cast<Slot*>(dtAlloc(sizeof(Slot) * std::size_t(capacity + 1)))), m_capacity(capacity),
      m_size(0)
{
}

dtNodeQueue::~dtNodeQueue() { dtFree(m_heap); }

void dtNodeQueue::modify(dtNode* node)
{
    // The slot still holds the old total, so the node is found by pointer. bubbleUp moves it only
    // towards the root, so the new total must not be larger. A node that is not queued is ignored.
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i].node == node)
        {
            bubbleUp(i, Slot{node->total, node});
            return;
        }
    }
}

dtNodePool* dtAllocNodePool(int maxNodes, int hashSize)
{
    void* mem = dtAlloc(sizeof(dtNodePool));
    if (!mem)
        return nullptr;
    auto* pool = new (mem) dtNodePool(maxNodes, hashSize);
    if (!pool->isUsable())
    {
        dtFreeNodePool(pool);
        return nullptr;
    }
    return pool;
}

void dtFreeNodePool(dtNodePool* pool)
{
    if (!pool)
        return;
    pool->~dtNodePool();
    dtFree(pool);
}

dtNodeQueue* dtAllocNodeQueue(int capacity)
{
    void* mem = dtAlloc(sizeof(dtNodeQueue));
    if (!mem)
        return nullptr;
    auto* queue = new (mem) dtNodeQueue(capacity);
    if (!queue->isUsable())
    {
        dtFreeNodeQueue(queue);
        return nullptr;
    }
    return queue;
}

void dtFreeNodeQueue(dtNodeQueue* queue)
{
    if (!queue)
        return;
    queue->~dtNodeQueue();
    dtFree(queue);
}

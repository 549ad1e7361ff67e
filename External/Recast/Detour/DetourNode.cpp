#include "External/Recast/Detour/DetourNode.h"

#include "External/Recast/Detour/DetourAlloc.h"

#include <cstring>
#include <new>

unsigned int dtHashRef(dtPolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

dtNodePool::dtNodePool(int maxNodes, int hashSize)
    : m_nodes(static_cast<dtNode*>(dtAlloc(sizeof(dtNode) * std::size_t(maxNodes)))),
      m_first(static_cast<dtNodeIndex*>(dtAlloc(sizeof(dtNodeIndex) * std::size_t(hashSize)))),
      m_next(static_cast<dtNodeIndex*>(dtAlloc(sizeof(dtNodeIndex) * std::size_t(maxNodes)))),
      m_maxNodes(maxNodes), m_hashSize(hashSize), m_nodeCount(0)
{
    if (isUsable())
    {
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
    std::memset(m_first, 0xFF, sizeof(dtNodeIndex) * std::size_t(m_hashSize));
    m_nodeCount = 0;
}

dtNode* dtNodePool::findNode(dtPolyRef id)
{
    const unsigned int bucket = dtHashRef(id) & static_cast<unsigned int>(m_hashSize - 1);
    for (dtNodeIndex i = m_first[bucket]; i != DT_NULL_IDX; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    return nullptr;
}

dtNode* dtNodePool::getNode(dtPolyRef id)
{
    if (dtNode* existing = findNode(id))
        return existing;
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
    const unsigned int bucket = dtHashRef(id) & static_cast<unsigned int>(m_hashSize - 1);
    const auto i = static_cast<dtNodeIndex>(m_nodeCount++);
    dtNode* node = &m_nodes[i];
    node->pidx = 0;
    node->cost = 0;
    node->total = 0;
    node->id = id;
    node->flags = 0;
    m_next[i] = m_first[bucket];
    m_first[bucket] = i;
    return node;
}

dtNodeQueue::dtNodeQueue(int capacity)
    : m_heap(static_cast<dtNode**>(dtAlloc(sizeof(dtNode*) * std::size_t(capacity + 1)))), m_capacity(capacity),
      m_size(0)
{
}

dtNodeQueue::~dtNodeQueue() { dtFree(m_heap); }

void dtNodeQueue::bubbleUp(int i, dtNode* node)
{
    int parent = (i - 1) / 2;
    while (i > 0 && m_heap[parent]->total > node->total)
    {
        m_heap[i] = m_heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    m_heap[i] = node;
}

void dtNodeQueue::trickleDown(int i, dtNode* node)
{
    int child = i * 2 + 1;
    while (child < m_size)
    {
        if (child + 1 < m_size && m_heap[child]->total > m_heap[child + 1]->total)
            ++child;
        if (!(m_heap[child]->total < node->total))
            break;
        m_heap[i] = m_heap[child];
        i = child;
        child = i * 2 + 1;
    }
    m_heap[i] = node;
}

dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_heap[0];
    --m_size;
    trickleDown(0, m_heap[m_size]);
    return result;
}

void dtNodeQueue::push(dtNode* node)
{
    if (m_size > m_capacity)
        return; // the heap has capacity + 1 slots; more would write past them
    ++m_size;
    bubbleUp(m_size - 1, node);
}

void dtNodeQueue::modify(dtNode* node)
{
    for (int i = 0; i < m_size; ++i)
    {
        if (m_heap[i] == node)
        {
            bubbleUp(i, node);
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

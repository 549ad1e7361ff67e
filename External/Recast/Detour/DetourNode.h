#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"

#include <limits>

using dtNodeIndex = unsigned short;
inline constexpr dtNodeIndex DT_NULL_IDX = 0xFFFF;

enum dtNodeFlags : unsigned int
{
    DT_NODE_OPEN = 0x01,
    DT_NODE_CLOSED = 0x02,
};

struct dtNode
{
    float pos[3];
    float cost;
    float total;
    unsigned int pidx : 30; // parent pool index + 1, 0 = none
    unsigned int flags : 2;
    dtPolyRef id;
};

// A fixed pool of search nodes found by polygon reference; it never grows, so a
// search allocates nothing.
class dtNodePool
{
public:
    dtNodePool(int maxNodes, int hashSize);
    ~dtNodePool();
    dtNodePool(const dtNodePool&) = delete;
    dtNodePool& operator=(const dtNodePool&) = delete;

    // False when one of the arrays could not be allocated.
    bool isUsable() const { return m_nodes && m_first && m_next; }
    void clear();
    // Creates the node when absent; null when the pool is full.
    dtNode* getNode(dtPolyRef id);
    dtNode* findNode(dtPolyRef id);

    unsigned int getNodeIdx(const dtNode* node) const
    {
        return node ? static_cast<unsigned int>(node - m_nodes) + 1 : 0;
    }
    dtNode* getNodeAtIdx(unsigned int idx) { return idx ? &m_nodes[idx - 1] : nullptr; }
    const dtNode* getNodeAtIdx(unsigned int idx) const { return idx ? &m_nodes[idx - 1] : nullptr; }
    int getMaxNodes() const { return m_maxNodes; }
    int getNodeCount() const { return m_nodeCount; }

private:
    dtNode* m_nodes;
    dtNodeIndex* m_first;
    dtNodeIndex* m_next;
    const int m_maxNodes;
    const int m_hashSize;
    int m_nodeCount;
};

// Binary min-heap of pointers to pool nodes, on the nodes' totals. Ties keep
// insertion-dependent order: only strictly smaller totals move up, which the
// search's results rely on. Each slot carries a copy of its node's total, so
// sifting compares without reaching into the pool; a node's total changes
// only through push and modify.
class dtNodeQueue
{
public:
    explicit dtNodeQueue(int capacity);
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    bool isUsable() const { return m_heap != nullptr; }
    void clear() { m_size = 0; }
    dtNode* top() { return m_heap[0].node; }
    // The list must not be empty.
    dtNode* pop();
    void push(dtNode* node);
    void modify(dtNode* node);
    bool empty() const { return m_size == 0; }
    int getCapacity() const { return m_capacity; }

private:
    struct Slot
    {
        float total;
        dtNode* node;
    };

    void bubbleUp(int i, Slot slot);
    void trickleDown(int i, Slot slot);

    Slot* m_heap;
    const int m_capacity;
    int m_size;
};

// Pools are placed with dtAlloc like every other buffer of the library.
dtNodePool* dtAllocNodePool(int maxNodes, int hashSize);
void dtFreeNodePool(dtNodePool* pool);
dtNodeQueue* dtAllocNodeQueue(int capacity);
void dtFreeNodeQueue(dtNodeQueue* queue);

// Inline: the search's inner loop runs through them.
inline unsigned int dtHashRef(dtPolyRef a)
{
    a += ~(a << 15);
    a ^= (a >> 10);
    a += (a << 3);
    a ^= (a >> 6);
    a += ~(a << 11);
    a ^= (a >> 16);
    return a;
}

inline dtNode* dtNodePool::findNode(dtPolyRef id)
{
    const unsigned int bucket = dtHashRef(id) & static_cast<unsigned int>(m_hashSize - 1);
    for (dtNodeIndex i = m_first[bucket]; i != DT_NULL_IDX; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    return nullptr;
}

inline dtNode* dtNodePool::getNode(dtPolyRef id)
{
    const unsigned int bucket = dtHashRef(id) & static_cast<unsigned int>(m_hashSize - 1);
    for (dtNodeIndex i = m_first[bucket]; i != DT_NULL_IDX; i = m_next[i])
        if (m_nodes[i].id == id)
            return &m_nodes[i];
    if (m_nodeCount >= m_maxNodes)
        return nullptr;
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

// The sifts keep the heap and its size in locals: their slot stores would
// otherwise make the compiler read both again after every move.
inline void dtNodeQueue::bubbleUp(int i, Slot slot)
{
    Slot* const heap = m_heap;
    int parent = (i - 1) / 2;
    while (i > 0 && heap[parent].total > slot.total)
    {
        heap[i] = heap[parent];
        i = parent;
        parent = (i - 1) / 2;
    }
    heap[i] = slot;
}

// Needs heap[m_size] to hold an infinite total: a left child without a right
// sibling is then chosen by the same comparison, with no branch on the
// children's order, which is taken either way about as often.
inline void dtNodeQueue::trickleDown(int i, Slot slot)
{
    Slot* const heap = m_heap;
    const int size = m_size;
    int child = i * 2 + 1;
    while (child < size)
    {
        child += heap[child].total > heap[child + 1].total ? 1 : 0;
        if (!(heap[child].total < slot.total))
            break;
        heap[i] = heap[child];
        i = child;
        child = i * 2 + 1;
    }
    heap[i] = slot;
}

inline dtNode* dtNodeQueue::pop()
{
    dtNode* result = m_heap[0].node;
    --m_size;
    const Slot last = m_heap[m_size];
    m_heap[m_size].total = std::numeric_limits<float>::infinity();
    trickleDown(0, last);
    return result;
}

inline void dtNodeQueue::push(dtNode* node)
{
    if (m_size > m_capacity)
        return; // the heap has capacity + 1 slots; more would write past them
    ++m_size;
    bubbleUp(m_size - 1, Slot{node->total, node});
}

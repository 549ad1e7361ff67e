#pragma once

#include "External/Recast/Detour/DetourNavMesh.h"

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

unsigned int dtHashRef(dtPolyRef a);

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

// Binary min-heap on the nodes' totals. Ties keep insertion-dependent order:
// only strictly smaller totals move up, which the search's results rely on.
class dtNodeQueue
{
public:
    explicit dtNodeQueue(int capacity);
    ~dtNodeQueue();
    dtNodeQueue(const dtNodeQueue&) = delete;
    dtNodeQueue& operator=(const dtNodeQueue&) = delete;

    bool isUsable() const { return m_heap != nullptr; }
    void clear() { m_size = 0; }
    dtNode* top() { return m_heap[0]; }
    dtNode* pop();
    void push(dtNode* node);
    void modify(dtNode* node);
    bool empty() const { return m_size == 0; }
    int getCapacity() const { return m_capacity; }

private:
    void bubbleUp(int i, dtNode* node);
    void trickleDown(int i, dtNode* node);

    dtNode** m_heap;
    const int m_capacity;
    int m_size;
};

// Pools are placed with dtAlloc like every other buffer of the library.
dtNodePool* dtAllocNodePool(int maxNodes, int hashSize);
void dtFreeNodePool(dtNodePool* pool);
dtNodeQueue* dtAllocNodeQueue(int capacity);
void dtFreeNodeQueue(dtNodeQueue* queue);

#pragma once

// Spatial hash of agent boxes on a square grid: finds the agents near a point
// without scanning them all. Ids and links are 16-bit so items stay small.
class dtProximityGrid
{
public:
    dtProximityGrid();
    ~dtProximityGrid();
    dtProximityGrid(const dtProximityGrid&) = delete;
    dtProximityGrid& operator=(const dtProximityGrid&) = delete;

    bool init(int poolSize, float cellSize);
    void clear();
    // Items beyond the pool are dropped.
    void addItem(unsigned short id, float minx, float miny, float maxx, float maxy);
    // Looks at the point's cell and at most three neighbouring cells.
    int queryItems(float x, float y, float range, unsigned short* ids, int maxIds) const;

    float getCellSize() const { return m_cellSize; }
    const int* getBounds() const { return m_bounds; }
    int getBucketCount() const { return m_bucketsSize; }
    // The bucket the cell hashes to.
    int bucketOf(int x, int y) const;
    // The cell a coordinate falls in.
    int cellOf(float v) const;

private:
    struct Item
    {
        unsigned short id;
        short x;
        short y;
        unsigned short next;
    };

    int gatherCell(int cx, int cy, unsigned short* ids, int count, int maxIds) const;

    float m_cellSize;
    float m_invCellSize;
    Item* m_pool;
    int m_poolHead;
    int m_poolSize;
    unsigned short* m_buckets;
    int m_bucketsSize;
    int m_bounds[4];
};

dtProximityGrid* dtAllocProximityGrid();
void dtFreeProximityGrid(dtProximityGrid* grid);

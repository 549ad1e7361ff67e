/*
 * Hashes square cells into a power-of-two table of buckets, each heading a singly linked chain of
 * items threaded through a fixed pool by index. Adding a box pushes one item for each cell it
 * overlaps, so a query only has to walk the chains of the few cells near its point and drop ids it
 * already has. The pool only fills up until clear() empties every chain at once, which lets the
 * same memory be refilled. Before a successful init() the pool and table have size zero, so adds
 * store nothing and queries return 0.
 */
#include "External/Recast/DetourCrowd/DetourProximityGrid.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourCommon.h"
#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Allocator/MemoryManager.h"

#include <cmath>
#include <cstdint>
#include <new>

namespace
{
// Ends a chain and marks an empty bucket. init() caps the pool at 65535 items, so the highest
// index is 65534 and can't be mistaken for it.
constexpr unsigned short kNone = 0xFFFF;
// Scratch lists up to this many bytes stay on the stack.
constexpr int kStackScratchBytes = 1999;

bool containsId(const unsigned short* ids, int count, unsigned short id)
{
    for (int i = 0; i < count; ++i)
        if (ids[i] == id)
            return true;
    return false;
}

// Which neighbouring cell along one axis the query range reaches: -1, 0 or +1.
int neighbourStep(float offset, float range, float cellSize)
{
    // With cell size 10 and range 2, offset 5 gives 0, offset 1 gives -1 and offset 9 gives 1.
    // Only the nearer side is reported, so a range above half a cell is not fully covered.
    if (range < offset && offset < cellSize - range)
        return 0;
    return offset < cellSize * 0.5f ? -1 : 1;
}
}

dtProximityGrid* dtAllocProximityGrid()
{
    // dtAlloc hands back raw memory, so the constructor is run in place; the grid must go back
    // through dtFreeProximityGrid, not delete.
    void* mem = dtAlloc(sizeof(dtProximityGrid));
    return mem ? new (mem) dtProximityGrid : nullptr;
}

void dtFreeProximityGrid(dtProximityGrid* grid)
{
    if (!grid)
        return;
    grid->~dtProximityGrid();
    dtFree(grid);
}

dtProximityGrid::dtProximityGrid()
    : m_cellSize(0), m_invCellSize(0), m_pool(nullptr), m_poolHead(0), m_poolSize(0), m_buckets(nullptr),
      m_bucketsSize(0), m_bounds{kNone, kNone, -kNone, -kNone}
{
}

dtProximityGrid::~dtProximityGrid()
{
    dtFree(m_buckets);
    dtFree(m_pool);
}

bool dtProximityGrid::init(int poolSize, float cellSize)
{
    // Writing the test as !(cellSize > 0) also turns away NaN.
    if (poolSize <= 0 || poolSize > kNone || !(cellSize > 0.0f) || !std::isfinite(cellSize))
        return false;
    m_cellSize = cellSize;
    m_invCellSize = 1.0f / cellSize;
    // A power of two lets bucketOf() mask instead of divide; a pool of 100 gets 128 buckets.
    const int bucketCount = static_cast<int>(dtNextPow2(static_cast<unsigned int>(poolSize)));
    auto* buckets = static_cast<unsigned short*>(dtAlloc(sizeof(unsigned short) * bucketCount));
    auto* pool = static_cast<Item*>(dtAlloc(sizeof(Item) * poolSize));
    if (!buckets || !pool)
    {
        dtFree(buckets);
        dtFree(pool);
        return false;
    }
    dtFree(m_buckets);
    dtFree(m_pool);
    m_buckets = buckets;
    m_bucketsSize = bucketCount;
    m_pool = pool;
    m_poolSize = poolSize;
    // The new arrays hold garbage until this writes the empty heads, and it needs m_bucketsSize
    // already set.
    clear();
    return true;
}

void dtProximityGrid::clear()
{
    // Pool items need no reset, since they can only be reached through a bucket head.
    for (int i = 0; i < m_bucketsSize; ++i)
        m_buckets[i] = kNone;
    m_poolHead = 0;
    // Bounds start inverted, minimum 65535 and maximum -65535, so the first box added replaces
    // both ends.
    m_bounds[0] = kNone;
    m_bounds[1] = kNone;
    m_bounds[2] = -kNone;
    m_bounds[3] = -kNone;
}

// A plain cast would round towards zero and merge the cells either side of it: with cell size 2,
// -1 belongs to cell -1, not 0.
int dtProximityGrid::cellOf(float v) const { return static_cast<int>(std::floor(v * m_invCellSize)); }

int dtProximityGrid::bucketOf(int x, int y) const
{
    // Unsigned arithmetic makes the overflow of these products wrap instead of being undefined.
    // Cell (1, 0) with 8 buckets lands in bucket 5.
    const std::uint32_t h =
        (static_cast<std::uint32_t>(x) * 73856093u) ^ (static_cast<std::uint32_t>(y) * 19349663u);
    return static_cast<int>(h & static_cast<std::uint32_t>(m_bucketsSize - 1));
}

void dtProximityGrid::addItem(unsigned short id, float minx, float miny, float maxx, float maxy)
{
    const int iminx = cellOf(minx);
    const int iminy = cellOf(miny);
    const int imaxx = cellOf(maxx);
    const int imaxy = cellOf(maxy);
    // Bounds grow before the pool is checked, so they also cover boxes whose items get dropped.
    m_bounds[0] = dtMin(m_bounds[0], iminx);
    m_bounds[1] = dtMin(m_bounds[1], iminy);
    m_bounds[2] = dtMax(m_bounds[2], imaxx);
    m_bounds[3] = dtMax(m_bounds[3], imaxy);
    for (int y = iminy; y <= imaxy; ++y)
    {
        for (int x = iminx; x <= imaxx; ++x)
        {
            if (m_poolHead >= m_poolSize)
                return;
            const int bucket = bucketOf(x, y);
            const auto index = static_cast<unsigned short>(m_poolHead++);
            Item& item = m_pool[index];
            item.id = id;
            item.x = static_cast<short>(x);
            item.y = static_cast<short>(y);
            item.next = m_buckets[bucket];
            m_buckets[bucket] = index;
        }
    }
}

int dtProximityGrid::gatherCell(int cx, int cy, unsigned short* ids, int count, int maxIds) const
{
    // Different cells can share a bucket, so the stored cell is compared before an id is taken.
    for (unsigned short i = m_buckets[bucketOf(cx, cy)]; i != kNone && count < maxIds; i = m_pool[i].next)
        if (m_pool[i].x == cx && m_pool[i].y == cy)
            ids[count++] = m_pool[i].id;
    return count;
}

int dtProximityGrid::queryItems(float x, float y, float range, unsigned short* ids, int maxIds) const
{
    if (maxIds <= 0 || m_bucketsSize == 0)
        return 0;
    const int cx = cellOf(x);
    const int cy = cellOf(y);
    int count = gatherCell(cx, cy, ids, 0, maxIds);
    if (count >= maxIds)
        return count;

    const float ax = x - m_cellSize * static_cast<float>(cx);
    const float ay = y - m_cellSize * static_cast<float>(cy);
    const int dx = neighbourStep(ax, range, m_cellSize);
    const int dy = neighbourStep(ay, range, m_cellSize);

    int cells[3][2];
    int cellCount = 0;
    const auto push = [&](int px, int py) {
        cells[cellCount][0] = px;
        cells[cellCount][1] = py;
        ++cellCount;
    };
    if (dx != 0 && dy != 0)
    {
        const float half = m_cellSize * 0.5f;
        // The axis on which the point lies further from the cell's centre is closer to a border,
        // so its neighbour is searched first. The order matters once ids fills up; the diagonal
        // cell comes last.
        if (std::fabs(ax - half) > std::fabs(ay - half))
        {
            push(cx + dx, cy);
            push(cx, cy + dy);
        }
        else
        {
            push(cx, cy + dy);
            push(cx + dx, cy);
        }
        push(cx + dx, cy + dy);
    }
    else if (dx != 0)
        push(cx + dx, cy);
    else if (dy != 0)
        push(cx, cy + dy);

    // 992 ids need 1999 bytes and stay on the stack; 993 need 2001 and go to the heap.
    const std::size_t scratchBytes = static_cast<std::size_t>(maxIds) * 2 + 15;
    unsigned short stackScratch[(kStackScratchBytes + 1) / 2];
    unsigned short* scratch = stackScratch;
    const bool onHeap = scratchBytes > static_cast<std::size_t>(kStackScratchBytes);
    if (onHeap)
    {
        scratch = static_cast<unsigned short*>(MallocWithLabel(scratchBytes, 16, TempTwinOfMemoryLabel(kMemNavigation),
                                                               kAllocateOptionNone, "DetourProximityGrid", 238));
        // Without scratch memory the query still returns what the point's own cell gave.
        if (!scratch)
            return count;
    }
    for (int c = 0; c < cellCount && count < maxIds; ++c)
    {
        // A box spanning several cells has an item in each, so neighbours are gathered aside and
        // only ids not yet listed are copied over.
        const int found = gatherCell(cells[c][0], cells[c][1], scratch, 0, maxIds);
        for (int i = 0; i < found && count < maxIds; ++i)
            if (!containsId(ids, count, scratch[i]))
                ids[count++] = scratch[i];
    }
    if (onHeap)
        FreeWithLabel(scratch, TempTwinOfMemoryLabel(kMemNavigation));
    return count;
}

// Feeds arbitrary bytes to the navigation mesh as a tile-set blob, then runs a
// few queries over whatever loaded, so damaged links and counts are walked too.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "External/Recast/Detour/DetourNavMesh.h"
#include "External/Recast/Detour/DetourNavMeshQuery.h"

namespace
{
// Query results are ignored, because the calls are made only for the memory they walk.
void queryLoadedMesh(const dtNavMesh& mesh)
{
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    // Also reached when the allocation failed, as dtFreeNavMeshQuery accepts null. The 256 caps
    // the search nodes.
    if (!query || dtStatusFailed(query->init(&mesh, 256)))
    {
        dtFreeNavMeshQuery(query);
        return;
    }
    // The default filter includes every flag bit and excludes none, but a polygon whose flags are
    // 0 still fails it.
    const dtQueryFilter filter;
    dtPolyRef first = 0, last = 0;
    for (int t = 0; t < mesh.getMaxTiles(); ++t)
    {
        const dtMeshTile* tile = mesh.getTile(t);
        // Unused slots have no header. A count of 0 must be skipped too, or polyCount - 1 below
        // would turn into a reference with all bits set.
        if (!tile->header || tile->header->polyCount == 0)
            continue;
        const dtPolyRef base = mesh.getPolyRefBase(tile);
        if (!first)
            first = base;
        // The base reference has polygon index 0, so OR-ing in an index selects that polygon: a
        // count of 16 gives index 15. The last non-empty tile wins, so the path tries to cross the
        // whole mesh.
        last = base | static_cast<dtPolyRef>(tile->header->polyCount - 1);
    }
    if (first && last)
    {
        float a[3], b[3];
        const float origin[3] = {0, 0, 0};
        query->closestPointOnPoly(first, origin, a);
        query->closestPointOnPoly(last, origin, b);
        const float extents[3] = {2, 2, 2};
        dtPolyRef nearest = 0;
        query->findNearestPoly(a, extents, &filter, &nearest, nullptr);
        // If both references are the same polygon, the search succeeds at once and needs no
        // update. Otherwise 1000 iterations bound the work, and finalizing an unfinished search
        // yields a partial path.
        if (dtStatusInProgress(query->initSlicedFindPath(first, last, a, b, &filter)))
            query->updateSlicedFindPath(1000, nullptr);
        dtPolyRef path[64];
        int count = 0;
        query->finalizeSlicedFindPath(path, &count, 64);
        // Three floats per corner for the 64 corners allowed below; the wall segments later take
        // six each, two end points.
        float corners[64 * 3];
        int cornerCount = 0;
        query->findStraightPath(a, b, path, count, corners, nullptr, nullptr, &cornerCount, 64);
        float t = 0, normal[3], cost = 0;
        unsigned int flags = 0;
        query->raycast(first, a, b, &filter, &t, normal, &flags, &cost);
        float segs[32 * 6];
        int segCount = 0;
        query->getPolyWallSegments(first, &filter, segs, nullptr, &segCount, 32);
    }
    dtFreeNavMeshQuery(query);
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // An exact-size copy, so a read past the blob's end is caught.
    std::vector<unsigned char> blob(data, data + size);
    dtNavMesh* mesh = dtAllocNavMesh();
    // Queries run only on a mesh that loaded. The mesh is freed either way, null included, while
    // the blob is still alive.
    if (mesh && dtStatusSucceed(mesh->loadTileSet(blob.data(), static_cast<int>(blob.size()))))
        queryLoadedMesh(*mesh);
    dtFreeNavMesh(mesh);
    return 0;
}

/*
 * Checks path searches over small meshes, from the polygon path to the corner points drawn through
 * it. A search runs in three steps that must keep their order: init, update while it is in
 * progress, then finalize, whose polygon path goes on to findStraightPath. The tests cover partial
 * results, short buffers, off-mesh connections and a full node pool. Two more look at the portal
 * between tiles and at the open list on its own.
 */
#include "NavTestMeshes.h"

#include "External/Recast/Detour/DetourAlloc.h"
#include "External/Recast/Detour/DetourNode.h"
#include "External/Recast/Detour/DetourCommon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

namespace
{
// One point of the straight path in the x-z plane, with height dropped. The reference is the
// polygon entered at that point.
struct Corner
{
    float x, z;
    unsigned char flags;
    dtPolyRef ref;
};

struct SearchResult
{
    dtStatus status = 0;
    std::vector<dtPolyRef> path;
};

// Runs a whole search in one go. The returned status is the one from finalize, since it carries
// details such as a partial result.
SearchResult search(NavWorld& w, const float* start, const float* end)
{
    SearchResult r;
    const dtPolyRef startRef = w.polyAt(start[0], start[2]);
    const dtPolyRef endRef = w.polyAt(end[0], end[2]);
    dtStatus s = w.query->initSlicedFindPath(startRef, endRef, start, end, &w.filter);
    // Init may finish at once, as it does when both ends lie in one polygon; then there is nothing
    // to update. The large iteration count lets one call complete these small searches.
    if (dtStatusInProgress(s))
        s = w.query->updateSlicedFindPath(65535, nullptr);
    EXPECT_FALSE(dtStatusFailed(s));
    dtPolyRef path[64];
    int count = 0;
    r.status = w.query->finalizeSlicedFindPath(path, &count, 64);
    r.path.assign(path, path + count);
    return r;
}

// The local buffers hold 16 points, so maxPoints must not exceed 16.
std::vector<Corner> corners(NavWorld& w, const float* start, const float* end, const std::vector<dtPolyRef>& path,
                            dtStatus* status, int maxPoints = 16)
{
    float pts[16 * 3];
    unsigned char flags[16];
    dtPolyRef refs[16];
    int n = 0;
    *status = w.query->findStraightPath(start, end, path.data(), static_cast<int>(path.size()), pts, flags, refs,
                                        &n, maxPoints);
    std::vector<Corner> out;
    for (int i = 0; i < n; ++i)
        out.push_back({pts[i * 3], pts[i * 3 + 2], flags[i], refs[i]});
    return out;
}

float length(const std::vector<Corner>& cs)
{
    float total = 0.0f;
    for (std::size_t i = 1; i < cs.size(); ++i)
        total += std::hypot(cs[i].x - cs[i - 1].x, cs[i].z - cs[i - 1].z);
    return total;
}

// The start lies in polygon A and the end in polygon C, so the way between them has to turn round
// the inner corner of the L at (1, 1).
const float kStart[3] = {0.5f, 0.0f, 0.5f};
const float kEnd[3] = {1.5f, 0.0f, 2.5f};
}

TEST(NavPath, LMeshPathAndCorners)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    const SearchResult r = search(w, kStart, kEnd);
    EXPECT_EQ(r.status, DT_SUCCESS);
    EXPECT_EQ(r.path, (std::vector<dtPolyRef>{w.ref(0, 0), w.ref(0, 1), w.ref(0, 2)}));

    dtStatus status = 0;
    const auto cs = corners(w, kStart, kEnd, r.path, &status);
    EXPECT_EQ(status, DT_SUCCESS);
    ASSERT_EQ(cs.size(), 3u);
    EXPECT_FLOAT_EQ(cs[0].x, 0.5f);
    EXPECT_FLOAT_EQ(cs[0].z, 0.5f);
    EXPECT_EQ(cs[0].flags, DT_STRAIGHTPATH_START);
    EXPECT_EQ(cs[0].ref, w.ref(0, 0));
    EXPECT_FLOAT_EQ(cs[1].x, 1.0f);
    EXPECT_FLOAT_EQ(cs[1].z, 1.0f);
    EXPECT_EQ(cs[1].flags, 0);
    // The corner belongs to C, the polygon entered there, and not to B. The final point has no
    // polygon after it, so its reference is 0.
    EXPECT_EQ(cs[1].ref, w.ref(0, 2));
    EXPECT_FLOAT_EQ(cs[2].x, 1.5f);
    EXPECT_FLOAT_EQ(cs[2].z, 2.5f);
    EXPECT_EQ(cs[2].flags, DT_STRAIGHTPATH_END);
    EXPECT_EQ(cs[2].ref, 0u);
    // From (0.5, 0.5) to (1, 1) is 0.7071, and on to (1.5, 2.5) is 1.5811, together 2.2882.
    EXPECT_NEAR(length(cs), 2.28825f, 1e-4f);
}

// The tiles split C in two, so the path has four polygons instead of three. The extra border must
// add no corner and no length.
TEST(NavPath, PathCrossesTileBorders)
{
    NavWorld w(lMeshTiledParams(), lMeshTiles());
    const SearchResult r = search(w, kStart, kEnd);
    EXPECT_EQ(r.status, DT_SUCCESS);
    EXPECT_EQ(r.path, (std::vector<dtPolyRef>{w.ref(0, 0), w.ref(1, 0), w.ref(1, 1), w.ref(2, 0)}));
    dtStatus status = 0;
    const auto cs = corners(w, kStart, kEnd, r.path, &status);
    EXPECT_EQ(status, DT_SUCCESS);
    ASSERT_EQ(cs.size(), 3u);
    EXPECT_FLOAT_EQ(cs[1].x, 1.0f);
    EXPECT_FLOAT_EQ(cs[1].z, 1.0f);
    EXPECT_NEAR(length(cs), 2.28825f, 1e-4f);
}

TEST(NavPath, UnreachableEndGivesPartialPathToTheNearestPolygon)
{
    navmesh::TileSpec tile = lMeshTile();
    // The new square uses vertices 8 to 11 and shares none with the L, so no link leads to it. The
    // path then stops at B, the reachable polygon closest to the target.
    tile.verts.insert(tile.verts.end(), {{3, 0, 0}, {3, 0, 1}, {4, 0, 1}, {4, 0, 0}});
    tile.polys.push_back(quad(8, 9, 10, 11));
    NavWorld w(lMeshParams(), {tile});
    const float island[3] = {3.5f, 0.0f, 0.5f};
    const SearchResult r = search(w, kStart, island);
    EXPECT_EQ(r.status, DT_SUCCESS | DT_PARTIAL_RESULT);
    EXPECT_EQ(r.path, (std::vector<dtPolyRef>{w.ref(0, 0), w.ref(0, 1)}));
}

TEST(NavPath, SearchToTheSamePolygon)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    const float a2[3] = {0.8f, 0.0f, 0.2f};
    const dtPolyRef a = w.ref(0, 0);
    // Init returns DT_SUCCESS instead of in progress, so finalize may follow directly without an
    // update.
    EXPECT_EQ(w.query->initSlicedFindPath(a, a, kStart, a2, &w.filter), DT_SUCCESS);
    dtPolyRef path[4];
    int n = 0;
    EXPECT_EQ(w.query->finalizeSlicedFindPath(path, &n, 4), DT_SUCCESS);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(path[0], a);
}

TEST(NavPath, BadReferencesFailTheSearch)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    EXPECT_EQ(w.query->initSlicedFindPath(0, w.ref(0, 1), kStart, kEnd, &w.filter), DT_FAILURE | DT_INVALID_PARAM);
    // A failed init leaves no search to continue, so both later steps fail too. Finalize still
    // resets the count, from 3 to 0.
    EXPECT_EQ(w.query->updateSlicedFindPath(10, nullptr), DT_FAILURE);
    dtPolyRef path[4];
    int n = 3;
    EXPECT_EQ(w.query->finalizeSlicedFindPath(path, &n, 4), DT_FAILURE);
    EXPECT_EQ(n, 0);
    // An invalid reference yields all bits set, whereas B has just its own flag 1.
    EXPECT_EQ(w.query->getPolyFlags(w.mesh->encodePolyId(3, 0, 0)), 0xFFFFu);
    EXPECT_EQ(w.query->getPolyFlags(w.ref(0, 1)), 1u);
}

// The full path has three polygons and the buffer takes two. That still counts as success, with a
// detail bit to tell the caller.
TEST(NavPath, ShortBufferCutsThePath)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    w.query->initSlicedFindPath(w.ref(0, 0), w.ref(0, 2), kStart, kEnd, &w.filter);
    w.query->updateSlicedFindPath(100, nullptr);
    dtPolyRef path[2];
    int n = 0;
    EXPECT_EQ(w.query->finalizeSlicedFindPath(path, &n, 2), DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 2);
}

TEST(NavPath, PartialFinalizeStartsAtTheLastVisitedPolygonOfTheOldPath)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    const dtPolyRef a = w.ref(0, 0), b = w.ref(0, 1), c = w.ref(0, 2);
    w.query->initSlicedFindPath(a, c, kStart, kEnd, &w.filter);
    w.query->updateSlicedFindPath(1, nullptr); // only A is expanded: B and C wait in the open list
    // The last entry is not a real polygon and was not visited, so the search falls back to B, the
    // last entry it does know.
    const dtPolyRef existing[] = {a, b, 12345u};
    dtPolyRef path[4];
    int n = 0;
    EXPECT_EQ(w.query->finalizeSlicedFindPathPartial(existing, 3, path, &n, 4), DT_SUCCESS | DT_PARTIAL_RESULT);
    EXPECT_EQ(std::vector<dtPolyRef>(path, path + n), (std::vector<dtPolyRef>{a, b}));
    EXPECT_EQ(w.query->finalizeSlicedFindPathPartial(existing, 0, path, &n, 4), DT_FAILURE);
}

TEST(NavPath, StraightPathEdgeCases)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    const std::vector<dtPolyRef> ab = {w.ref(0, 0), w.ref(0, 1)};
    const float ahead[3] = {1.5f, 0.0f, 0.5f};
    dtStatus status = 0;

    const auto one = corners(w, kStart, ahead, ab, &status, 1);
    // These are the raw bits of DT_SUCCESS (0x40000000) and DT_BUFFER_TOO_SMALL (0x10).
    EXPECT_EQ(status, 0x40000010u);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0].flags, DT_STRAIGHTPATH_START);

    const auto straight = corners(w, kStart, ahead, ab, &status);
    EXPECT_EQ(status, DT_SUCCESS);
    // The two points see each other along z = 0.5, so crossing from A to B adds no corner.
    ASSERT_EQ(straight.size(), 2u);
    EXPECT_EQ(straight[0].flags, DT_STRAIGHTPATH_START);
    EXPECT_EQ(straight[1].flags, DT_STRAIGHTPATH_END);

    const auto none = corners(w, kStart, ahead, {}, &status);
    EXPECT_EQ(status, DT_FAILURE | DT_INVALID_PARAM);
    EXPECT_TRUE(none.empty());

    // A path that no longer holds together ends on the last good polygon.
    const auto broken = corners(w, kStart, kEnd, {w.ref(0, 0), w.ref(0, 2)}, &status);
    EXPECT_EQ(status, DT_SUCCESS);
    ASSERT_EQ(broken.size(), 2u);
    // A and C share no edge, so the end point is moved to the nearest point of A: (1.5, 2.5)
    // becomes (1, 1). The end flag is missing because the real end was not reached.
    EXPECT_EQ(broken[1].flags, 0);
    EXPECT_EQ(broken[1].ref, w.ref(0, 0));
    EXPECT_FLOAT_EQ(broken[1].x, 1.0f);
    EXPECT_FLOAT_EQ(broken[1].z, 1.0f);
}

TEST(NavPath, OffMeshConnectionCornerIsFlagged)
{
    NavWorld w(lMeshParams(), {lMeshWithOffMesh()});
    // The connection begins at (0.5, 0.5), which is where kStart lies. Starting elsewhere keeps
    // the start and the connection's corner apart.
    const float start[3] = {0.2f, 0.0f, 0.2f};
    const SearchResult r = search(w, start, kEnd);
    const dtPolyRef con = w.ref(0, 3);
    EXPECT_EQ(r.path, (std::vector<dtPolyRef>{w.ref(0, 0), con, w.ref(0, 2)}));
    dtStatus status = 0;
    const auto cs = corners(w, start, kEnd, r.path, &status);
    ASSERT_EQ(cs.size(), 3u);
    EXPECT_EQ(cs[1].flags, DT_STRAIGHTPATH_OFFMESH_CONNECTION);
    EXPECT_EQ(cs[1].ref, con);
    EXPECT_FLOAT_EQ(cs[1].x, 0.5f);
    EXPECT_FLOAT_EQ(cs[1].z, 0.5f);

    // Switched off, the connection is no longer walked; a cost override
    // prices the crossing instead of its area.
    ASSERT_EQ(w.mesh->setOffMeshConnectionActivated(con, false), DT_SUCCESS);
    EXPECT_EQ(search(w, start, kEnd).path, (std::vector<dtPolyRef>{w.ref(0, 0), w.ref(0, 1), w.ref(0, 2)}));
    // The connection is switched on again first, so that the path through B can be put down to the
    // cost of 10 alone.
    ASSERT_EQ(w.mesh->setOffMeshConnectionActivated(con, true), DT_SUCCESS);
    ASSERT_EQ(w.mesh->setOffMeshConnectionCostOverride(con, 10.0f), DT_SUCCESS);
    EXPECT_EQ(search(w, start, kEnd).path, (std::vector<dtPolyRef>{w.ref(0, 0), w.ref(0, 1), w.ref(0, 2)}));
}

TEST(NavPath, PortalPointsFollowTheBorderPortalRange)
{
    navmesh::TileSpec left;
    left.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    left.polys = {quad(0, 1, 2, 3)};
    navmesh::TileSpec right;
    right.x = 1;
    right.verts = {{1, 0, 0.245f}, {1, 0, 0.747f}, {2, 0, 0.747f}, {2, 0, 0.245f}};
    right.polys = {quad(0, 1, 2, 3)};
    NavWorld w(navParams(1, 1, 2, 4), {left, right});
    float l[3], r[3];
    unsigned char fromType = 9, toType = 9;
    ASSERT_EQ(w.query->getPortalPoints(w.ref(0, 0), w.ref(1, 0), l, r, fromType, toType), DT_SUCCESS);
    EXPECT_EQ(fromType, DT_POLYTYPE_GROUND);
    EXPECT_EQ(toType, DT_POLYTYPE_GROUND);
    EXPECT_FLOAT_EQ(l[0], 1.0f);
    // The portal is rebuilt from the link's bytes along an edge that runs from z = 1 to z = 0.
    // Byte 64 gives 0.749 and byte 192 gives 0.247, slightly off the true 0.747 and 0.245 because
    // of the rounding to bytes.
    EXPECT_NEAR(l[2], 1.0f - 64.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(r[2], 1.0f - 192.0f / 255.0f, 1e-6f);
    // A polygon has no link to itself, so there is no portal to report.
    EXPECT_EQ(w.query->getPortalPoints(w.ref(0, 0), w.ref(0, 0), l, r, fromType, toType),
              DT_FAILURE | DT_INVALID_PARAM);
}

namespace
{
int s_allocations = 0;
void* countingAlloc(std::size_t size)
{
    ++s_allocations;
    return std::malloc(size);
}
}

// Eight cells in a row need eight nodes, but the pool is given 3. The search has to stop there and
// return the three polygons it could record.
TEST(NavPath, FullPoolEndsWithOutOfNodesAndNothingIsAllocated)
{
    navmesh::GridSpec grid;
    grid.columns = 8;
    grid.rows = 1;
    const std::vector<navmesh::TileSpec> tiles = navmesh::gridTiles(grid, 8, 1, false);
    NavWorld w(navParams(8, 1, 1, 16), tiles, 3);
    const float start[3] = {0.5f, 0.0f, 0.5f};
    const float end[3] = {7.5f, 0.0f, 0.5f};

    // The hook goes in after the mesh and query exist, so just the search is counted. The vectors
    // in search() use the standard allocator and do not show up.
    dtAllocSetCustom(countingAlloc, std::free);
    s_allocations = 0;
    const SearchResult r = search(w, start, end);
    dtAllocSetCustom(nullptr, nullptr);

    EXPECT_EQ(s_allocations, 0);
    EXPECT_TRUE(dtStatusDetail(r.status, DT_OUT_OF_NODES));
    EXPECT_TRUE(dtStatusDetail(r.status, DT_PARTIAL_RESULT));
    EXPECT_EQ(r.path.size(), 3u);
}

TEST(NavPath, OpenListPopsStrictlySmallestAndKeepsTies)
{
    dtNodeQueue* queue = dtAllocNodeQueue(8);
    ASSERT_NE(queue, nullptr);
    dtNode nodes[5] = {};
    const float totals[5] = {3, 1, 2, 1, 0.5f};
    for (int i = 0; i < 5; ++i)
    {
        nodes[i].total = totals[i];
        nodes[i].id = static_cast<dtPolyRef>(i);
        queue->push(&nodes[i]);
    }
    // The queue holds pointers, so the total is changed in the node itself and modify then
    // restores the order. Calling modify before the change would leave the node in its old place.
    nodes[0].total = 0.1f;
    queue->modify(&nodes[0]);
    std::vector<dtPolyRef> order;
    while (!queue->empty())
        order.push_back(queue->pop()->id);
    // Node 0 leads with its new 0.1, followed by node 4 with 0.5. Nodes 1 and 3 tie at 1 and come
    // out in the order they were pushed, and node 2 is last.
    EXPECT_EQ(order, (std::vector<dtPolyRef>{0, 4, 1, 3, 2}));
    dtFreeNodeQueue(queue);
}

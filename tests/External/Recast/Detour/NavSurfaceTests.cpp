/*
 * Checks the geometric queries of dtNavMeshQuery (nearest polygon, closest point, height, raycast,
 * sweep, wall distance and surface moves) against numbers that can be worked out by hand. Most
 * tests use the small L of quads A, B and C, numbered 0, 1 and 2 in tile 0. A test makes its own
 * mesh, query and filter, so no state passes from one test to the next. Within a test, output
 * variables are often reused, so the order of the calls matters. Statuses are compared whole,
 * detail bits included, so a truncated result counts as a success that carries
 * DT_BUFFER_TOO_SMALL.
 */
#include "NavTestMeshes.h"

#include "External/Recast/Detour/DetourHeightQuery.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <limits>

namespace
{
// The centre of quad A, 0.5 from each of its edges; it is also where the connection of
// lMeshWithOffMesh starts.
const float kA[3] = {0.5f, 0.0f, 0.5f};

// Compares by component within 1e-5, because the expected points come from float interpolation
// along edges.
void expectVec(const float* v, float x, float y, float z)
{
    EXPECT_NEAR(v[0], x, 1e-5f);
    EXPECT_NEAR(v[1], y, 1e-5f);
    EXPECT_NEAR(v[2], z, 1e-5f);
}
}

TEST(NavSurface, NearestPolygon)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    const float ext[3] = {0.1f, 1.0f, 0.1f};
    // Starts as a nonzero value so that the 0 expected below proves the query wrote it. The point
    // starts at 7s for the opposite reason: when nothing is found it must stay untouched.
    dtPolyRef ref = 99;
    float pt[3] = {7, 7, 7};
    // Inside the tile, which spans -1 to 4, but more than 0.1 from the L, so the search box meets
    // no polygon. That is still a success, with reference 0.
    const float empty[3] = {3.5f, 0.0f, 3.5f};
    EXPECT_EQ(w.query->findNearestPoly(empty, ext, &w.filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(ref, 0u);
    expectVec(pt, 7, 7, 7);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A centre that is not a number gives the same answer as an empty area, not an error status.
    const float bad[3] = {nan, 0.0f, 0.0f};
    EXPECT_EQ(w.query->findNearestPoly(bad, ext, &w.filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(ref, 0u);

    const float inf = std::numeric_limits<float>::infinity();
    // Infinite extents are accepted too, and the nearest polygon is still A, which contains the
    // centre.
    const float huge[3] = {inf, inf, inf};
    EXPECT_EQ(w.query->findNearestPoly(kA, huge, &w.filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(ref, w.ref(0, 0));

    // Lies 0.3 beyond C's right edge at x = 2 and 0.5 above it. The box of half size 0.5 reaches
    // C, and the result is the point pulled back onto the edge at y = 0.
    const float near[3] = {2.3f, 0.5f, 2.0f};
    const float wide[3] = {0.5f, 1.0f, 0.5f};
    EXPECT_EQ(w.query->findNearestPoly(near, wide, &w.filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(ref, w.ref(0, 2));
    expectVec(pt, 2.0f, 0.0f, 2.0f);

    dtPolyRef polys[1];
    int count = 0;
    const float all[3] = {5, 5, 5};
    // The box covers the whole L but there is room for one reference, so the list is cut at the
    // capacity and the status says so.
    EXPECT_EQ(w.query->queryPolygons(kA, all, &w.filter, polys, &count, 1), DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(count, 1);
}

TEST(NavSurface, NearestPolygonThroughTheBoundingVolumeTree)
{
    navmesh::GridSpec grid;
    grid.columns = 6;
    grid.rows = 6;
    NavWorld w(navParams(6, 6, 1, 64), navmesh::gridTiles(grid, 6, 6, true));
    for (const auto& [x, z] : {std::pair{0.5f, 0.5f}, {3.2f, 4.7f}, {5.9f, 0.1f}})
    {
        const dtPolyRef ref = w.polyAt(x, z);
        ASSERT_NE(ref, 0u);
        float closest[3];
        const float p[3] = {x, 0, z};
        // A point inside a polygon is its own closest point. Had the search returned a
        // neighbouring cell, the result would be moved to that cell's border and would differ from
        // p.
        w.query->closestPointOnPoly(ref, p, closest);
        expectVec(closest, x, 0, z);
    }
}

TEST(NavSurface, ClosestPointsAndHeights)
{
    NavWorld w(lMeshParams(), {lMeshWithOffMesh()});
    float closest[3];
    // Left of A by 0.5 and 3 above it. Both closest-point calls clamp x to the edge at 0; the
    // height also comes from the polygon, not from the input.
    const float outside[3] = {-0.5f, 3.0f, 0.25f};
    ASSERT_EQ(w.query->closestPointOnPoly(w.ref(0, 0), outside, closest), DT_SUCCESS);
    expectVec(closest, 0.0f, 0.0f, 0.25f);
    ASSERT_EQ(w.query->closestPointOnPolyBoundary(w.ref(0, 0), outside, closest), DT_SUCCESS);
    expectVec(closest, 0.0f, 0.0f, 0.25f);
    // For a point already inside, the boundary query returns the point itself; it does not push it
    // out to the nearest edge.
    ASSERT_EQ(w.query->closestPointOnPolyBoundary(w.ref(0, 0), kA, closest), DT_SUCCESS);
    expectVec(closest, 0.5f, 0.0f, 0.5f);

    // Halfway along the connection both ends are as near: the end wins.
    const float middle[3] = {1.0f, 0.0f, 1.5f};
    ASSERT_EQ(w.query->closestPointOnPoly(w.ref(0, 3), middle, closest), DT_SUCCESS);
    expectVec(closest, 1.5f, 0.0f, 2.5f);

    float h = 5.0f;
    // On a connection the height is taken along the line between its ends. Both lie at y = 0, so
    // the starting 5 must be replaced by 0.
    EXPECT_EQ(w.query->getPolyHeight(w.ref(0, 3), middle, &h), DT_SUCCESS);
    EXPECT_FLOAT_EQ(h, 0.0f);
    // A ground polygon has a height only under its own outline, so a point beside A is refused.
    EXPECT_EQ(w.query->getPolyHeight(w.ref(0, 0), outside, &h), DT_FAILURE | DT_INVALID_PARAM);
    // Salt 1 and tile 0 match the loaded tile, so only the polygon index is wrong: the tile holds
    // three quads and one connection, indices 0 to 3.
    EXPECT_EQ(w.query->closestPointOnPoly(w.mesh->encodePolyId(1, 0, 9), kA, closest), DT_FAILURE | DT_INVALID_PARAM);
}

TEST(NavSurface, HeightMeshTakesTheHighestSurface)
{
    for (const bool heightMesh : {false, true})
    {
        navmesh::TileSpec tile;
        tile.heightMesh = heightMesh;
        tile.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
        navmesh::PolygonSpec poly = quad(0, 1, 2, 3);
        poly.detailVerts = {{{0, 2, 0}}, {{0, 2, 1}}, {{1, 2, 1}}, {{1, 2, 0}}};
        // Indices 0 to 3 name the polygon's own corners at y = 0, and 4 to 7 name the detail
        // vertices at y = 2. The square is therefore covered twice, with the lower layer listed
        // first.
        poly.detailTris = {{{0, 1, 2}}, {{0, 2, 3}}, {{4, 5, 6}}, {{4, 6, 7}}};
        tile.polys = {poly};
        NavWorld w(navParams(1, 1, 1, 4), {tile});
        float h = -1.0f;
        EXPECT_EQ(w.query->getPolyHeight(w.ref(0, 0), kA, &h), DT_SUCCESS);
        // With the flag set, the higher of the two layers wins. Without it the answer is the lower
        // layer, which comes first in the list.
        EXPECT_FLOAT_EQ(h, heightMesh ? 2.0f : 0.0f);
    }
}

namespace
{
// Answers 7 for any polygon and position, a height that no vertex of the mesh has, so a 7 can only
// have come through this hook.
struct FixedHeight : dtHeightQuery
{
    dtStatus getHeight(dtPolyRef, const float*, float* height) const override
    {
        *height = 7.0f;
        return DT_SUCCESS;
    }
};
}

TEST(NavSurface, HeightQueryAnswersForGroundPolygons)
{
    NavWorld w(lMeshParams(), {lMeshWithOffMesh()});
    FixedHeight heights;
    w.query->setHeightQuery(&heights);
    float h = 0.0f;
    // The point lies in A while the reference names B. The hook's answer is still used, so no
    // outline test comes before it. The connection below keeps its own interpolated height of 0.
    EXPECT_EQ(w.query->getPolyHeight(w.ref(0, 1), kA, &h), DT_SUCCESS);
    EXPECT_FLOAT_EQ(h, 7.0f);
    const float middle[3] = {1.0f, 0.0f, 1.5f};
    EXPECT_EQ(w.query->getPolyHeight(w.ref(0, 3), middle, &h), DT_SUCCESS);
    EXPECT_FLOAT_EQ(h, 0.0f);
}

TEST(NavSurface, RaycastStopsAtWalls)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    struct Case
    {
        float endZ;
        float t;
    };
    // Both rays go straight down to the wall at z = 0, 0.5 away. The first is 2 long, so t = 0.5 /
    // 2 = 0.25; the second is 1.25 long, so t = 0.5 / 1.25 = 0.4. The cost is the distance
    // covered, not the length asked for.
    for (const Case c : {Case{-1.5f, 0.25f}, Case{-0.75f, 0.4f}})
    {
        const float end[3] = {0.5f, 0.0f, c.endZ};
        float t = -1, normal[3], cost = -1;
        unsigned int flags = 9;
        EXPECT_EQ(w.query->raycast(w.ref(0, 0), kA, end, &w.filter, &t, normal, &flags, &cost), DT_SUCCESS);
        EXPECT_NEAR(t, c.t, 1e-6f);
        EXPECT_NEAR(cost, 0.5f, 1e-6f);
        EXPECT_EQ(flags, 0u);
        expectVec(normal, 0, 0, 1);
    }

    float t = -1, normal[3] = {5, 5, 5}, cost = -1;
    unsigned int flags = 9;
    // A ray of no length counts as arriving: t is 1 and the normal is cleared from its preset 5s.
    EXPECT_EQ(w.query->raycast(w.ref(0, 0), kA, kA, &w.filter, &t, normal, &flags, &cost), DT_SUCCESS);
    EXPECT_EQ(t, 1.0f);
    expectVec(normal, 0, 0, 0);

    const float toC[3] = {1.5f, 0.0f, 2.5f};
    const float fromB[3] = {1.5f, 0.0f, 0.5f};
    // Runs up from B into C through their shared edge without meeting a wall, so t is 1 and the
    // cost is the full length, 2.
    EXPECT_EQ(w.query->raycast(w.ref(0, 1), fromB, toC, &w.filter, &t, normal, &flags, &cost), DT_SUCCESS);
    EXPECT_EQ(t, 1.0f);
    EXPECT_NEAR(cost, 2.0f, 1e-5f);
    EXPECT_EQ(w.query->raycast(0, kA, toC, &w.filter, &t, normal, &flags, &cost), DT_FAILURE | DT_INVALID_PARAM);
}

TEST(NavSurface, RaycastIntoARejectedPolygonReportsItsFlags)
{
    navmesh::TileSpec tile = lMeshTile();
    // Only B carries flag 2, so excluding that flag turns the shared edge of A and B at x = 1 into
    // a wall. The ray is 1 long and stops after 0.5, and the flags tell this hit from one on a
    // solid edge, which reports 0.
    tile.polys[1].flags = 2;
    NavWorld w(lMeshParams(), {tile});
    w.filter.setExcludeFlags(2);
    const float end[3] = {1.5f, 0.0f, 0.5f};
    float t = -1, normal[3], cost = -1;
    unsigned int flags = 0;
    EXPECT_EQ(w.query->raycast(w.ref(0, 0), kA, end, &w.filter, &t, normal, &flags, &cost), DT_SUCCESS);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    EXPECT_EQ(flags, 2u);
    expectVec(normal, -1, 0, 0);
}

TEST(NavSurface, RaycastCorridor)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    float t = 0, hit[3], normal[3];
    dtPolyRef path[8];
    int n = 0;
    const float insideA[3] = {0.8f, 0.0f, 0.2f};
    EXPECT_EQ(w.query->raycastCorridor(w.ref(0, 0), kA, insideA, &w.filter, &t, hit, normal, path, &n, 8),
              DT_SUCCESS);
    // Unlike raycast, which reports 1 when the end is reached, this call reports FLT_MAX, so
    // callers must not mix the two conventions.
    EXPECT_EQ(t, FLT_MAX);
    ASSERT_EQ(n, 1);
    EXPECT_EQ(path[0], w.ref(0, 0));

    // The ray is 3 long and leaves B at x = 2 after 1.5, so t = 0.5. The path lists the polygons
    // crossed, A and then B.
    const float pastB[3] = {3.5f, 0.0f, 0.5f};
    EXPECT_EQ(w.query->raycastCorridor(w.ref(0, 0), kA, pastB, &w.filter, &t, hit, normal, path, &n, 8),
              DT_SUCCESS);
    EXPECT_NEAR(t, 0.5f, 1e-6f);
    ASSERT_EQ(n, 2);
    EXPECT_EQ(path[1], w.ref(0, 1));
    expectVec(hit, 2.0f, 0.0f, 0.5f);
    expectVec(normal, -1, 0, 0);

    // The same ray with room for one polygon: the path is cut to A and the status carries the
    // truncation bit.
    EXPECT_EQ(w.query->raycastCorridor(w.ref(0, 0), kA, pastB, &w.filter, &t, hit, normal, path, &n, 1),
              DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 1);
}

TEST(NavSurface, RaycastCorridorWithRadiusNeedsASpacedTile)
{
    NavMeshPtr mesh(dtAllocNavMesh());
    const dtNavMeshParams params = lMeshParams();
    ASSERT_EQ(mesh->init(&params, 1), DT_SUCCESS);
    QueryPtr query(dtAllocNavMeshQuery());
    // No tile has been added to this mesh, so reference 1 names nothing and the call must fail.
    ASSERT_EQ(query->init(mesh.get(), 16), DT_SUCCESS);
    dtQueryFilter filter;
    float t = 0;
    int n = 0;
    EXPECT_EQ(query->raycastCorridorWithRadius(1, kA, kA, &filter, 0.5f, &t, nullptr, nullptr, nullptr, &n, 0),
              DT_FAILURE | DT_INVALID_PARAM);

    navmesh::TileSpec tile = lMeshTile();
    // A valid polygon is not enough: a tile whose walkable radius is 0 is refused as well.
    tile.walkableRadius = 0.0f;
    NavWorld flat(lMeshParams(), {tile});
    EXPECT_EQ(flat.query->raycastCorridorWithRadius(flat.ref(0, 0), kA, kA, &flat.filter, 0.5f, &t, nullptr,
                                                    nullptr, nullptr, &n, 0),
              DT_FAILURE | DT_INVALID_PARAM);

    NavWorld w(lMeshParams(), {lMeshTile()});
    const float end[3] = {0.5f, 0.0f, -1.5f};
    float hit[3], normal[3];
    dtPolyRef path[4];
    EXPECT_FALSE(dtStatusFailed(
        w.query->raycastCorridorWithRadius(w.ref(0, 0), kA, end, &w.filter, 0.2f, &t, hit, normal, path, &n, 4)));
    // The bare ray would stop at 0.5 / 2 = 0.25. A disc of radius 0.2 has to stop sooner.
    EXPECT_LT(t, 0.25f);
    expectVec(normal, 0, 0, 1);
}

TEST(NavSurface, ClosestEdgeAndSweep)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    // Inside C, 0.2 below its top edge at z = 3. The normal points from the wall back into the
    // polygon.
    const float nearTop[3] = {1.5f, 0.0f, 2.8f};
    unsigned int flags = 9;
    float normal[3], hit[3];
    EXPECT_EQ(w.query->findClosestEdge(w.ref(0, 2), nearTop, &w.filter, &flags, normal, hit), DT_SUCCESS);
    EXPECT_EQ(flags, 0u);
    expectVec(hit, 1.5f, 0.0f, 3.0f);
    expectVec(normal, 0, 0, -1);

    // The portal to B is nearer than any wall, but B's walls are farther than
    // A's; of A's two walls at 0.5 the edge met first (from the last vertex) wins.
    const float nearRight[3] = {0.9f, 0.0f, 0.5f};
    EXPECT_EQ(w.query->findClosestEdge(w.ref(0, 0), nearRight, &w.filter, &flags, normal, hit), DT_SUCCESS);
    expectVec(hit, 0.9f, 0.0f, 0.0f);
    expectVec(normal, 0, 0, 1);

    // The centre may move 0.5 less the radius of 0.1 before the circle touches z = 0, so t = 0.4 /
    // 2 = 0.2.
    const float down[3] = {0.5f, 0.0f, -1.5f};
    float t = -1;
    EXPECT_EQ(w.query->sweepCircle(w.ref(0, 0), kA, down, 0.1f, &w.filter, &flags, normal, &t), DT_SUCCESS);
    EXPECT_NEAR(t, 0.2f, 1e-5f);
    expectVec(normal, 0, 0, 1);
}

TEST(NavSurface, DistanceToWall)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    // B's lower edge is 0.3 away and its right edge 0.5, so the lower one wins within the search
    // radius of 2.
    const float p[3] = {1.5f, 0.0f, 0.3f};
    float dist = -1, hit[3], normal[3];
    EXPECT_EQ(w.query->findDistanceToWall(w.ref(0, 1), p, 2.0f, &w.filter, &dist, hit, normal), DT_SUCCESS);
    EXPECT_NEAR(dist, 0.3f, 1e-5f);
    expectVec(hit, 1.5f, 0.0f, 0.0f);
    expectVec(normal, 0, 0, 1);
}

TEST(NavSurface, NearestPolygonWithRadiusPushesAwayFromWalls)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    w.filter.setAgentRadius(0.2f);
    // Only 0.05 from the wall at z = 0. The polygon is still A, but the point must move in until
    // it is at least the agent's 0.2 from that wall.
    const float nearWall[3] = {0.5f, 0.0f, 0.05f};
    const float ext[3] = {0.5f, 1.0f, 0.5f};
    dtPolyRef ref = 0;
    float pt[3];
    EXPECT_EQ(w.query->findNearestPolyWithRadius(nearWall, ext, &w.filter, &ref, pt), DT_SUCCESS);
    EXPECT_EQ(ref, w.ref(0, 0));
    EXPECT_GE(pt[2], 0.2f);
}

TEST(NavSurface, MoveAlongSurface)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    float result[3];
    dtPolyRef visited[8];
    int n = 0;
    // The target is across a solid edge, so the move ends at the nearest point on it and never
    // leaves A.
    const float beyondWall[3] = {0.5f, 0.0f, -1.0f};
    EXPECT_EQ(w.query->moveAlongSurface(w.ref(0, 0), kA, beyondWall, &w.filter, result, visited, &n, 8), DT_SUCCESS);
    expectVec(result, 0.5f, 0.0f, 0.0f);
    ASSERT_EQ(n, 1);

    // The straight line to this point passes z = 1 at x = 0.83 and so cuts across the inner
    // corner, outside the mesh. The move still arrives, because it searches through linked
    // polygons and does not follow the line.
    const float inC[3] = {1.5f, 0.0f, 2.0f};
    EXPECT_EQ(w.query->moveAlongSurface(w.ref(0, 0), kA, inC, &w.filter, result, visited, &n, 8), DT_SUCCESS);
    expectVec(result, 1.5f, 0.0f, 2.0f);
    EXPECT_EQ(std::vector<dtPolyRef>(visited, visited + n),
              (std::vector<dtPolyRef>{w.ref(0, 0), w.ref(0, 1), w.ref(0, 2)}));
    EXPECT_EQ(w.query->moveAlongSurface(w.ref(0, 0), kA, inC, &w.filter, result, visited, &n, 2),
              DT_SUCCESS | DT_BUFFER_TOO_SMALL);
    EXPECT_EQ(n, 2);
}

TEST(NavSurface, LocalNeighbourhood)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    // The centre of B, 0.5 from its shared edges with A and C. A radius of 1 reaches both
    // neighbours, and 0.4 reaches neither, which leaves only B itself.
    const float centre[3] = {1.5f, 0.0f, 0.5f};
    dtPolyRef refs[4], parents[4];
    int n = 0;
    EXPECT_EQ(w.query->findLocalNeighbourhood(w.ref(0, 1), centre, 1.0f, &w.filter, refs, parents, &n, 4),
              DT_SUCCESS);
    EXPECT_EQ(std::vector<dtPolyRef>(refs, refs + n), (std::vector<dtPolyRef>{w.ref(0, 1), w.ref(0, 0), w.ref(0, 2)}));
    EXPECT_EQ(parents[1], w.ref(0, 1));
    EXPECT_EQ(w.query->findLocalNeighbourhood(w.ref(0, 1), centre, 0.4f, &w.filter, refs, parents, &n, 4),
              DT_SUCCESS);
    EXPECT_EQ(n, 1);
}

TEST(NavSurface, WallSegments)
{
    NavWorld w(lMeshParams(), {lMeshTile()});
    float segs[8 * 6];
    dtPolyRef refs[8];
    int n = 0;
    // Without an array for references only the solid edges are returned, two for B. With one, the
    // portals are listed as well, which makes four.
    EXPECT_EQ(w.query->getPolyWallSegments(w.ref(0, 1), &w.filter, segs, nullptr, &n, 8), DT_SUCCESS);
    EXPECT_EQ(n, 2);
    EXPECT_EQ(w.query->getPolyWallSegments(w.ref(0, 1), &w.filter, segs, refs, &n, 8), DT_SUCCESS);
    // The order starts at the edge that closes the polygon, from its last vertex to its first: the
    // wall at z = 0, then A, C and the wall at x = 2. A wall has reference 0.
    EXPECT_EQ(std::vector<dtPolyRef>(refs, refs + n), (std::vector<dtPolyRef>{0, w.ref(0, 0), w.ref(0, 2), 0}));
    EXPECT_EQ(w.query->getPolyWallSegments(w.ref(0, 1), &w.filter, segs, refs, &n, 3),
              DT_SUCCESS | DT_BUFFER_TOO_SMALL);

    // A border portal covering the middle of the edge leaves walls either side.
    navmesh::TileSpec left;
    left.verts = {{0, 0, 0}, {0, 0, 1}, {1, 0, 1}, {1, 0, 0}};
    left.polys = {quad(0, 1, 2, 3)};
    navmesh::TileSpec right;
    right.x = 1;
    // Seen along the left tile's edge, which runs from z = 1 down to 0, the opening lies between
    // 0.253 and 0.755. In steps of 1/255 these are 64.5 and 192.5, which are cut down to 64 and
    // 192.
    right.verts = {{1, 0, 0.245f}, {1, 0, 0.747f}, {2, 0, 0.747f}, {2, 0, 0.245f}};
    right.polys = {quad(0, 1, 2, 3)};
    NavWorld tiled(navParams(1, 1, 2, 4), {left, right});
    EXPECT_EQ(tiled.query->getPolyWallSegments(tiled.ref(0, 0), &tiled.filter, segs, refs, &n, 8), DT_SUCCESS);
    // Edges 0, 1 and 3 are borders without neighbours; edge 2 is wall, portal, wall.
    ASSERT_EQ(n, 6);
    EXPECT_EQ(std::vector<dtPolyRef>(refs + 3, refs + 6), (std::vector<dtPolyRef>{0, tiled.ref(1, 0), 0}));
    // A segment takes six floats, start and then end, so segment 4 is the portal, and offsets 2
    // and 5 are the z of its two ends.
    EXPECT_NEAR(segs[4 * 6 + 2], 1.0f - 64.0f / 255.0f, 1e-6f);
    EXPECT_NEAR(segs[4 * 6 + 5], 1.0f - 192.0f / 255.0f, 1e-6f);
}

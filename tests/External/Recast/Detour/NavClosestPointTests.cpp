#include "NavTestMeshes.h"

#include "External/Recast/Detour/DetourCommon.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>

namespace
{
bool sameBits(float a, float b) { return std::memcmp(&a, &b, sizeof(float)) == 0; }

// A point and four edges or segments a[i]-b[i] in the x-z plane.
struct Case
{
    float px, pz;
    float ax[4], az[4], bx[4], bz[4];
};
}

// The four-lane segment distance must match the one-segment form bit for bit,
// or searches would order their nodes differently.
TEST(NavClosestPoint, FourSegmentsAtOnceMatchOneAtATime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // before the start, past the end, between, a point-sized segment
        {0.3f, 0.7f, {1.0f, -2.0f, 0.1f, 5.0f}, {1.0f, 0.0f, 0.0f, 5.0f}, {2.0f, -1.0f, 0.9f, 5.0f}, {3.0f, 0.5f, 1.3f, 5.0f}},
        // the point on a vertex (a parameter of -0), awkward fractions, far away
        {1.0f, 1.0f, {1.0f, 0.1f, -1e6f, 0.3f}, {1.0f, 0.7f, 3.0f, 0.2f}, {1.0f, 1.9f, 1e6f, 0.7f}, {2.0f, 1.3f, 3.0f, 0.9f}},
        // a NaN coordinate stays NaN; a NaN point spoils every lane
        {0.0f, 0.0f, {nan, 0.0f, 1.0f, 0.0f}, {0.0f, nan, 1.0f, 0.0f}, {1.0f, 1.0f, nan, 1.0f}, {1.0f, 1.0f, 2.0f, 1.0f}},
        {nan, 0.5f, {0.0f, 1.0f, 2.0f, 3.0f}, {0.0f, 1.0f, 2.0f, 3.0f}, {1.0f, 2.0f, 3.0f, 4.0f}, {0.0f, 1.0f, 2.0f, 3.0f}},
    };
    for (const Case& c : cases)
    {
        float dist[4], param[4];
        dtDistancePtSegSqr2D4(c.px, c.pz, c.ax, c.az, c.bx, c.bz, dist, param);
        for (int i = 0; i < 4; ++i)
        {
            const float p[3] = {c.px, 0.0f, c.pz};
            const float a[3] = {c.ax[i], 0.0f, c.az[i]};
            const float b[3] = {c.bx[i], 0.0f, c.bz[i]};
            float t = 0.0f;
            const float d = dtDistancePtSegSqr2D(p, a, b, t);
            EXPECT_TRUE(sameBits(dist[i], d)) << "lane " << i << ": " << dist[i] << " against " << d;
            EXPECT_TRUE(sameBits(param[i], t)) << "lane " << i << ": " << param[i] << " against " << t;
        }
    }
}

// The four-lane crossing test must give the one-edge rule's answer, or a
// point near a polygon's edge could be judged inside in one and outside in
// the other.
TEST(NavClosestPoint, FourCrossingTestsAtOnceMatchOneAtATime)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {
        // crossing to the right, to the left, not straddling, a horizontal edge (a zero divisor)
        {0.5f, 0.5f, {1.0f, -1.0f, 2.0f, 0.0f}, {0.0f, 0.0f, 1.0f, 0.5f}, {1.0f, -1.0f, 3.0f, 4.0f}, {1.0f, 1.0f, 2.0f, 0.5f}},
        // the line through a vertex counts once (half-open), the point on the edge, downward edges
        {0.0f, 1.0f, {1.0f, 1.0f, 0.0f, 3.0f}, {1.0f, 0.0f, 0.0f, 2.0f}, {2.0f, 1.0f, 0.0f, 1.0f}, {2.0f, 1.0f, 2.0f, 0.0f}},
        // NaN coordinates never cross; a NaN point crosses nothing
        {0.0f, 0.5f, {nan, 1.0f, 1.0f, 1.0f}, {0.0f, nan, 0.0f, 0.0f}, {1.0f, 1.0f, nan, 1.0f}, {1.0f, 1.0f, 1.0f, nan}},
        {nan, 0.5f, {1.0f, 1.0f, 1.0f, 1.0f}, {0.0f, 0.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}},
    };
    for (const Case& c : cases)
    {
        const unsigned int crossings = dtRightCrossings2D4(c.px, c.pz, c.ax, c.az, c.bx, c.bz);
        for (int i = 0; i < 4; ++i)
        {
            const bool expected = ((c.bz[i] > c.pz) != (c.az[i] > c.pz)) &&
                                  (c.px < (c.ax[i] - c.bx[i]) * (c.pz - c.bz[i]) / (c.az[i] - c.bz[i]) + c.bx[i]);
            EXPECT_EQ((crossings >> i & 1u) != 0, expected) << "lane " << i;
        }
        EXPECT_EQ(crossings >> 4, 0u);
    }
}

// A six-sided polygon measures its last two edges in a second batch.
TEST(NavClosestPoint, HexagonEdgesBeyondTheFirstFour)
{
    navmesh::TileSpec tile;
    tile.verts = {{0.5f, 0, 0}, {0, 0, 1}, {0.5f, 0, 2}, {1.5f, 0, 2}, {2, 0, 1}, {1.5f, 0, 0}};
    navmesh::PolygonSpec hexagon;
    hexagon.verts = {0, 1, 2, 3, 4, 5};
    tile.polys = {hexagon};
    NavWorld w(lMeshParams(), {tile});
    ASSERT_TRUE(w.mesh);

    struct Case
    {
        float point[3];
        float expected[3];
    };
    const Case cases[] = {
        {{1.0f, 0.4f, -1.0f}, {1.0f, 0.0f, 0.0f}},  // edge 5, the bottom
        {{3.0f, 0.4f, 0.0f}, {1.8f, 0.0f, 0.6f}},   // edge 4
        {{1.0f, 0.4f, 3.0f}, {1.0f, 0.0f, 2.0f}},   // edge 2
        {{-1.0f, 0.4f, 0.5f}, {0.0f, 0.0f, 1.0f}},  // the corner of edges 0 and 1
        {{1.0f, 0.4f, 1.0f}, {1.0f, 0.0f, 1.0f}},   // inside
    };
    for (const Case& c : cases)
    {
        float closest[3];
        ASSERT_EQ(w.query->closestPointOnPoly(w.ref(0, 0), c.point, closest), DT_SUCCESS);
        EXPECT_NEAR(closest[0], c.expected[0], 1e-5f);
        EXPECT_NEAR(closest[1], c.expected[1], 1e-5f);
        EXPECT_NEAR(closest[2], c.expected[2], 1e-5f);
    }
}

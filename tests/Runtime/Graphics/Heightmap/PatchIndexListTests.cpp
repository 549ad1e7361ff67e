/*
 * Checks the shared index lists of a 17 x 17 vertex terrain patch, for all 16 combinations of edge
 * bits. Each strip is unpacked into triangles, and geometry tests then show that these tile the
 * patch and that stitched edges skip their odd vertices. A clear bit in the mask means that edge
 * is stitched.
 */
#include "Runtime/Graphics/Heightmap/PatchIndexList.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <vector>

#include "Runtime/Filters/Mesh/TriangleStrips.h"

namespace
{
struct Point
{
    double x;
    double y;
};

// Indices run along y first: 275 is 16 * 17 + 3, which is x = 16, y = 3.
Point Vertex(std::uint16_t index) { return {static_cast<double>(index / 17), static_cast<double>(index % 17)}; }

// Twice the signed area of the triangle; the sign tells its orientation.
double Cross(Point a, Point b, Point c) { return (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x); }

std::vector<std::uint16_t> Triangles(int mask)
{
    const PatchIndexList strip = GetPatchIndexList(mask);
    // The buffer must be sized before unpacking, so the triangles are counted first, without the
    // degenerate ones that join parts of the strip.
    std::vector<std::uint16_t> triangles(3 * static_cast<std::size_t>(
                                                 CountNonDegenerateStripTriangles(strip.indices, strip.count)));
    StripToTriangleList(strip.indices, strip.count, triangles.data());
    return triangles;
}
} // namespace

TEST(PatchIndexListTest, EveryMaskCoversEachCellOnceWithTheInteriorOrientation)
{
    // The interior quads' first triangle, (x, y) (x, y + 1) (x + 1, y + 1).
    const double interior = Cross({0, 0}, {0, 1}, {1, 1});
    for (int mask = 0; mask < 16; ++mask)
    {
        const std::vector<std::uint16_t> triangles = Triangles(mask);
        const int stitched = 4 - std::popcount(static_cast<unsigned>(mask));
        // A full patch has 16 * 16 * 2 = 512 triangles. Leaving out the 8 odd vertices of an edge
        // saves 8, so mask 0 has 480.
        ASSERT_EQ(triangles.size() / 3, static_cast<std::size_t>(512 - 8 * stitched)) << "mask " << mask;
        std::vector<int> covered(2 * 16 * 16, 0);
        for (std::size_t t = 0; t < triangles.size(); t += 3)
        {
            const Point a = Vertex(triangles[t]);
            const Point b = Vertex(triangles[t + 1]);
            const Point c = Vertex(triangles[t + 2]);
            ASSERT_GT(Cross(a, b, c) * interior, 0) << "mask " << mask << ", triangle " << t / 3;
            // Two points inside every cell, off every edge the tables use.
            for (int cell = 0; cell < 256; ++cell)
            {
                for (int probe = 0; probe < 2; ++probe)
                {
                    // The points (0.3, 0.6) and (0.6, 0.3) lie on either side of the cell's
                    // diagonal, so both of its halves are tested.
                    const Point p = {cell / 16 + (probe == 0 ? 0.3 : 0.6), cell % 16 + (probe == 0 ? 0.6 : 0.3)};
                    const double ab = Cross(a, b, p) * interior;
                    const double bc = Cross(b, c, p) * interior;
                    const double ca = Cross(c, a, p) * interior;
                    if (ab > 0 && bc > 0 && ca > 0)
                        ++covered[static_cast<std::size_t>(2 * cell + probe)];
                }
            }
        }
        for (std::size_t probe = 0; probe < covered.size(); ++probe)
            ASSERT_EQ(covered[probe], 1) << "mask " << mask << ", cell " << probe / 2;
    }
}

TEST(PatchIndexListTest, StitchedEdgesUseOnlyTheirEvenVertices)
{
    struct Edge
    {
        int bit;
        bool alongY; // the edge runs along y (x fixed)
        int fixed;
    };
    const Edge edges[] = {{kPatchEdgeLeft, true, 0}, {kPatchEdgeRight, true, 16}, {kPatchEdgeTop, false, 16},
                          {kPatchEdgeBottom, false, 0}};
    for (int mask = 0; mask < 16; ++mask)
    {
        for (const Edge& edge : edges)
        {
            // A set bit keeps the edge at full detail, where odd vertices are allowed.
            if ((mask & edge.bit) != 0)
                continue;
            for (std::uint16_t index : Triangles(mask))
            {
                const int x = index / 17;
                const int y = index % 17;
                const bool onEdge = (edge.alongY ? x : y) == edge.fixed;
                ASSERT_FALSE(onEdge && (edge.alongY ? y : x) % 2 == 1) << "mask " << mask << ", vertex " << x << ", " << y;
            }
        }
    }
}

TEST(PatchIndexListTest, EachListIsBuiltOnceAndShared)
{
    const PatchIndexList first = GetPatchIndexList(6);
    // Equal pointers show that the second call hands out the same array rather than building
    // another.
    EXPECT_EQ(GetPatchIndexList(6).indices, first.indices);
    EXPECT_NE(GetPatchIndexList(7).indices, first.indices);
    // One strip over the 289 vertices.
    for (int i = 0; i < first.count; ++i)
        ASSERT_LT(first.indices[i], 289);
}

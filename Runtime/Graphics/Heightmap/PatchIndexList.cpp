/*
 * Builds the triangle strips that mesh a 17 x 17-vertex terrain patch, one for each combination of
 * full-resolution and stitched edges. GetPatchIndexList looks the mask up in a static table and,
 * on a miss, runs BuildStrip, which has BuildTriangles gather a plain triangle list and then turns
 * it into a strip. The cells along a stitched edge come from AddStitchedEdge and the kCorners
 * table, the rest from a plain grid loop, and together the three must cover the patch without gap
 * or overlap.
 */
#include "Runtime/Graphics/Heightmap/PatchIndexList.h"

#include <array>
#include <cstddef>
#include <vector>

#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
constexpr int kSide = 17;
constexpr int kCells = 16;

struct Corner
{
    int x;
    int y;
};
using Triangle = std::array<Corner, 3>;

// Appends triangles given as vertex coordinates, each (x, y) standing for 17x + y.
class TriangleList
{
public:
    // Keeps the vertex order as given. Every triangle here runs clockwise when x points right and
    // y up, so a new one must too, or it would face the other way.
    void Add(const Triangle& triangle)
    {
        for (const Corner& corner : triangle)
            m_Indices.push_back(static_cast<std::uint32_t>(corner.x * kSide + corner.y));
    }
    template <std::size_t N> void Add(const std::array<Triangle, N>& triangles)
    {
        for (const Triangle& triangle : triangles)
            Add(triangle);
    }
    const std::vector<std::uint32_t>& Indices() const { return m_Indices; }

private:
    std::vector<std::uint32_t> m_Indices;
};

// Three triangles per pair of cells along a stitched edge, for i = 2, 4, ..., 12.
void AddStitchedEdge(TriangleList& list, int edgeBit)
{
    // The corners take 0 to 2 and 14 to 16, so the edge spans 2 to 14 and the last step starts at
    // 12.
    for (int i = 2; i <= 12; i += 2)
    {
        switch (edgeBit)
        {
        // For i = 2 the vertices are 19, 2, 20, then 2, 4, 20, then 4, 21, 20. Vertex 3, the odd
        // one on the border, is skipped, so the border runs straight from 2 to 4 as the coarser
        // neighbour's does.
        case kPatchEdgeLeft:
            list.Add(std::array<Triangle, 3>{{{{{1, i}, {0, i}, {1, i + 1}}},
                                              {{{0, i}, {0, i + 2}, {1, i + 1}}},
                                              {{{0, i + 2}, {1, i + 2}, {1, i + 1}}}}});
            break;
        case kPatchEdgeRight:
            list.Add(std::array<Triangle, 3>{{{{{15, i}, {15, i + 1}, {16, i}}},
                                              {{{16, i}, {15, i + 1}, {16, i + 2}}},
                                              {{{16, i + 2}, {15, i + 1}, {15, i + 2}}}}});
            break;
        case kPatchEdgeTop:
            list.Add(std::array<Triangle, 3>{{{{{i, 16}, {i + 1, 15}, {i, 15}}},
                                              {{{i + 1, 15}, {i, 16}, {i + 2, 16}}},
                                              {{{i + 2, 16}, {i + 2, 15}, {i + 1, 15}}}}});
            break;
        // Only the four single edge bits are passed in, so this is kPatchEdgeBottom.
        default:
            list.Add(std::array<Triangle, 3>{{{{{i, 0}, {i, 1}, {i + 1, 1}}},
                                              {{{i + 1, 1}, {i + 2, 0}, {i, 0}}},
                                              {{{i + 2, 0}, {i + 1, 1}, {i + 2, 1}}}}});
            break;
        }
    }
}

// A patch corner where an x edge and a y edge meet, with its triangles for
// each way of stitching them.
struct CornerTriangles
{
    int xEdge;
    int yEdge;
    // Covers the corner's three border cells, using neither odd border vertex: at left and top
    // these are (0, 15) and (1, 16).
    std::array<Triangle, 4> both;
    // Covers the two cells along the stitched edge; the other edge keeps its odd vertex, (0, 15)
    // at left and top.
    std::array<Triangle, 3> onlyY;
    std::array<Triangle, 3> onlyX;
};

const std::array<CornerTriangles, 4> kCorners = {{
    {kPatchEdgeLeft,
     kPatchEdgeTop,
     {{{{{0, 14}, {1, 15}, {1, 14}}}, {{{1, 15}, {2, 16}, {2, 15}}}, {{{0, 16}, {1, 15}, {0, 14}}},
       {{{2, 16}, {1, 15}, {0, 16}}}}},
     {{{{{0, 16}, {1, 15}, {0, 15}}}, {{{1, 15}, {2, 16}, {2, 15}}}, {{{2, 16}, {1, 15}, {0, 16}}}}},
     {{{{{1, 15}, {1, 14}, {0, 14}}}, {{{0, 16}, {1, 15}, {0, 14}}}, {{{1, 15}, {0, 16}, {1, 16}}}}}},
    {kPatchEdgeRight,
     kPatchEdgeTop,
     {{{{{15, 15}, {16, 14}, {15, 14}}}, {{{14, 16}, {15, 15}, {14, 15}}}, {{{15, 15}, {16, 16}, {16, 14}}},
       {{{15, 15}, {14, 16}, {16, 16}}}}},
     {{{{{15, 15}, {16, 16}, {16, 15}}}, {{{14, 16}, {15, 15}, {14, 15}}}, {{{15, 15}, {14, 16}, {16, 16}}}}},
     {{{{{15, 14}, {15, 15}, {16, 14}}}, {{{15, 15}, {16, 16}, {16, 14}}}, {{{16, 16}, {15, 15}, {15, 16}}}}}},
    {kPatchEdgeLeft,
     kPatchEdgeBottom,
     {{{{{1, 1}, {0, 2}, {1, 2}}}, {{{2, 0}, {1, 1}, {2, 1}}}, {{{1, 1}, {0, 0}, {0, 2}}},
       {{{1, 1}, {2, 0}, {0, 0}}}}},
     {{{{{1, 1}, {0, 0}, {0, 1}}}, {{{2, 0}, {1, 1}, {2, 1}}}, {{{1, 1}, {2, 0}, {0, 0}}}}},
     {{{{{1, 2}, {1, 1}, {0, 2}}}, {{{1, 1}, {0, 0}, {0, 2}}}, {{{0, 0}, {1, 1}, {1, 0}}}}}},
    {kPatchEdgeRight,
     kPatchEdgeBottom,
     {{{{{16, 2}, {15, 1}, {15, 2}}}, {{{15, 1}, {14, 0}, {14, 1}}}, {{{16, 0}, {15, 1}, {16, 2}}},
       {{{14, 0}, {15, 1}, {16, 0}}}}},
     {{{{{16, 0}, {15, 1}, {16, 1}}}, {{{15, 1}, {14, 0}, {14, 1}}}, {{{14, 0}, {15, 1}, {16, 0}}}}},
     {{{{{15, 1}, {15, 2}, {16, 2}}}, {{{16, 0}, {15, 1}, {16, 2}}}, {{{15, 1}, {16, 0}, {15, 0}}}}}},
}};

// Mask 15 gives 16 x 16 x 2 = 512 triangles. Mask 0 gives 392 from the grid, 72 from the edges and
// 16 from the corners, 480 in all: one fewer for each of the 32 skipped border vertices.
std::vector<std::uint32_t> BuildTriangles(int mask)
{
    const auto stitched = [mask](int edge) { return (mask & edge) == 0; };
    TriangleList list;
    for (int edge : {kPatchEdgeLeft, kPatchEdgeRight, kPatchEdgeTop, kPatchEdgeBottom})
        if (stitched(edge))
            AddStitchedEdge(list, edge);
    for (const CornerTriangles& corner : kCorners)
    {
        // With neither edge stitched nothing is added, because the grid loop then covers the
        // corner itself.
        if (stitched(corner.xEdge) && stitched(corner.yEdge))
            list.Add(corner.both);
        else if (stitched(corner.yEdge))
            list.Add(corner.onlyY);
        else if (stitched(corner.xEdge))
            list.Add(corner.onlyX);
    }
    // Each stitched edge takes its outermost row or column of cells out of the grid; left in,
    // those cells would be drawn twice.
    const int firstY = stitched(kPatchEdgeBottom) ? 1 : 0;
    const int lastY = stitched(kPatchEdgeTop) ? kCells - 2 : kCells - 1;
    const int firstX = stitched(kPatchEdgeLeft) ? 1 : 0;
    const int lastX = stitched(kPatchEdgeRight) ? kCells - 2 : kCells - 1;
    for (int y = firstY; y <= lastY; ++y)
    {
        for (int x = firstX; x <= lastX; ++x)
        {
            // The diagonal from (x, y) to (x + 1, y + 1) is the split
            // Heightmap::GetInterpolatedHeight uses, so mesh and sampled height agree at full
            // resolution.
            list.Add(Triangle{{{x, y}, {x, y + 1}, {x + 1, y + 1}}});
            list.Add(Triangle{{{x, y}, {x + 1, y + 1}, {x + 1, y}}});
        }
    }
    return list.Indices();
}

std::vector<std::uint16_t> BuildStrip(int mask)
{
    const std::vector<std::uint32_t> triangles = BuildTriangles(mask);
    LabelledUInt32Vector strip(kMemGeometry);
    StripifyTriangles(triangles.data(), static_cast<int>(triangles.size()), strip);
    // The largest vertex number is 16 x 17 + 16 = 288, so narrowing to 16 bits loses nothing.
    return std::vector<std::uint16_t>(strip.begin(), strip.end());
}
} // namespace

PatchIndexList GetPatchIndexList(int edgeMask)
{
    static std::array<std::vector<std::uint16_t>, kPatchEdgeAll + 1> strips;
    std::vector<std::uint16_t>& strip = strips[static_cast<std::size_t>(edgeMask & kPatchEdgeAll)];
    // An empty vector marks a strip not built yet. Once filled it is not changed again, so
    // pointers handed out earlier stay valid.
    if (strip.empty())
        strip = BuildStrip(edgeMask & kPatchEdgeAll);
    return PatchIndexList{strip.data(), static_cast<int>(strip.size())};
}

/*
 * Finds the neighbour across each edge of a triangle. Init copies the vertices and writes one
 * record per edge, CreateDatabase sorts the records so that equal edges stand side by side, and
 * UpdateLink stores each pair in both triangles. The records serve the building alone and are
 * released when it ends, while m_Triangles stays for the strip walk.
 */
#include "Runtime/Filters/Mesh/TriangleAdjacency.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

#include "Runtime/Filters/Mesh/RadixSorter.h"

namespace
{
constexpr int kEdgeCorners[3][2] = {{0, 1}, {0, 2}, {1, 2}};
} // namespace

int FindTriangleEdge(const AdjacentTriangle& triangle, std::uint32_t v0, std::uint32_t v1)
{
    for (int edge = 0; edge < 3; ++edge)
    {
        const std::uint32_t a = triangle.vertex[kEdgeCorners[edge][0]];
        const std::uint32_t b = triangle.vertex[kEdgeCorners[edge][1]];
        if ((a == v0 && b == v1) || (a == v1 && b == v0))
            return edge;
    }
    return -1;
}

bool TriangleAdjacency::Init(const std::uint16_t* indices16, const std::uint32_t* indices32,
                             std::uint32_t triangleCount)
{
    m_Triangles.ClearAndRelease();
    m_Edges.ClearAndRelease();
    // The limit keeps an index within 30 bits and the edge count within 32: 3 * 0x3FFFFFFF is
    // 0xBFFFFFFD.
    if (triangleCount > kLinkTriangleMask || !m_Triangles.SetSize(triangleCount) ||
        !m_Edges.SetSize(std::size_t{triangleCount} * 3))
        return false;
    for (std::uint32_t t = 0; t < triangleCount; ++t)
    {
        AdjacentTriangle& triangle = m_Triangles[t];
        for (int corner = 0; corner < 3; ++corner)
            triangle.vertex[corner] = indices16 != nullptr ? indices16[3 * t + corner] : indices32[3 * t + corner];
        for (int edge = 0; edge < 3; ++edge)
        {
            const std::uint32_t a = triangle.vertex[kEdgeCorners[edge][0]];
            const std::uint32_t b = triangle.vertex[kEdgeCorners[edge][1]];
            triangle.link[edge] = kNoTriangleLink;
            // Ordering the two vertices makes an edge equal from both sides: 7, 4 and 4, 7 are
            // both stored as 4, 7.
            m_Edges[3 * t + edge] = {std::min(a, b), std::max(a, b), t};
        }
    }
    const bool built = CreateDatabase();
    m_Edges.ClearAndRelease();
    return built;
}

bool TriangleAdjacency::CreateDatabase()
{
    const std::uint32_t edgeCount = static_cast<std::uint32_t>(m_Edges.size());
    dynamic_array<std::uint32_t> keys(kMemGeometryTemp);
    if (!keys.SetSize(edgeCount))
        return false;
    RadixSorter sorter(kMemGeometryTemp);
    // Least significant key first: the sorter keeps earlier orders among equals.
    for (std::uint32_t EdgeRecord::*field : {&EdgeRecord::triangle, &EdgeRecord::smaller, &EdgeRecord::larger})
    {
        // After the three sorts the records run by larger vertex, then smaller, then triangle, so
        // the records of one edge form one run.
        for (std::uint32_t i = 0; i < edgeCount; ++i)
            keys[i] = m_Edges[i].*field;
        if (!sorter.Sort(keys.data(), edgeCount, false))
            return false;
    }
    const std::uint32_t* order = sorter.GetRanks();
    for (std::uint32_t runStart = 0; runStart < edgeCount;)
    {
        const EdgeRecord& first = m_Edges[order[runStart]];
        std::uint32_t runEnd = runStart + 1;
        while (runEnd < edgeCount && m_Edges[order[runEnd]].smaller == first.smaller &&
               m_Edges[order[runEnd]].larger == first.larger)
            ++runEnd;
        // Strips walk across edges of exactly two triangles; a third makes
        // the surface ambiguous.
        if (runEnd - runStart > 2)
            return false;
        // A run of one is a border edge and keeps kNoTriangleLink.
        if (runEnd - runStart == 2)
            UpdateLink(first.triangle, m_Edges[order[runStart + 1]].triangle, first.smaller, first.larger);
        runStart = runEnd;
    }
    return true;
}

void TriangleAdjacency::UpdateLink(std::uint32_t first, std::uint32_t second, std::uint32_t smaller,
                                   std::uint32_t larger)
{
    // Both triangles supplied a record for this edge, so neither search gives -1.
    const int firstEdge = FindTriangleEdge(m_Triangles[first], smaller, larger);
    const int secondEdge = FindTriangleEdge(m_Triangles[second], smaller, larger);
    // Neighbour 5 met at its edge 2 is stored as 0x80000005. Edge indices end at 2, so no link can
    // equal kNoTriangleLink, whose top two bits are 3.
    m_Triangles[first].link[firstEdge] = second | (static_cast<std::uint32_t>(secondEdge) << 30);
    m_Triangles[second].link[secondEdge] = first | (static_cast<std::uint32_t>(firstEdge) << 30);
}

#pragma once

#include <cstdint>

#include "Runtime/Utilities/dynamic_array.h"

// One triangle and, per edge, the neighbour across it. Edge 0 is {a, b},
// edge 1 {a, c}, edge 2 {b, c}. A link holds the neighbour's triangle index
// in its low 30 bits and the neighbour's edge index in the top two.
struct AdjacentTriangle
{
    std::uint32_t vertex[3];
    std::uint32_t link[3];
};

constexpr std::uint32_t kNoTriangleLink = 0xFFFFFFFFu;
constexpr std::uint32_t kLinkTriangleMask = 0x3FFFFFFFu;
inline std::uint32_t LinkedTriangle(std::uint32_t link) { return link & kLinkTriangleMask; }
inline int LinkedEdge(std::uint32_t link) { return static_cast<int>(link >> 30); }

// The edge {v0, v1} of a triangle (unordered), or -1.
int FindTriangleEdge(const AdjacentTriangle& triangle, std::uint32_t v0, std::uint32_t v1);

class TriangleAdjacency
{
public:
    // Reads the 16-bit indices when given, else the 32-bit ones. False when
    // an edge is shared by three or more triangles, the triangle count does
    // not fit a link, or memory cannot be had.
    bool Init(const std::uint16_t* indices16, const std::uint32_t* indices32, std::uint32_t triangleCount);

    std::uint32_t GetTriangleCount() const { return static_cast<std::uint32_t>(m_Triangles.size()); }
    const AdjacentTriangle& operator[](std::uint32_t triangle) const { return m_Triangles[triangle]; }

private:
    struct EdgeRecord
    {
        std::uint32_t smaller;
        std::uint32_t larger;
        std::uint32_t triangle;
    };

    bool CreateDatabase();
    void UpdateLink(std::uint32_t first, std::uint32_t second, std::uint32_t smaller, std::uint32_t larger);

    dynamic_array<AdjacentTriangle> m_Triangles {kMemGeometryTemp};
    dynamic_array<EdgeRecord> m_Edges {kMemGeometryTemp};
};

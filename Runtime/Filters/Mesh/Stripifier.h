#pragma once

#include <cstdint>

#include "Runtime/Filters/Mesh/GrowableIntList.h"
#include "Runtime/Filters/Mesh/TriangleAdjacency.h"
#include "Runtime/Utilities/dynamic_array.h"

// Turns a triangle list into one strip: strips grow greedily from the least
// connected triangles, the longest of three candidates through each start
// triangle is kept, its winding parity fixed, and all strips are joined with
// degenerate triangles.
class Stripifier
{
public:
    // Releases earlier state and builds the adjacency (from the 16-bit
    // indices when given). False when it cannot be built.
    bool Init(const std::uint16_t* indices16, const std::uint32_t* indices32, std::uint32_t triangleCount);
    // The joined strip: one strip of lengths[0] vertices. False when memory
    // cannot be had.
    bool Compute(std::uint32_t& stripCount, dynamic_array<std::uint32_t>& lengths,
                 dynamic_array<std::uint32_t>& vertices);

private:
    // A strip through one start triangle: its vertices and faces.
    struct Candidate
    {
        dynamic_array<std::uint32_t> vertices {kMemGeometryTemp};
        dynamic_array<std::uint32_t> faces {kMemGeometryTemp};
        std::uint32_t forward = 0;
        std::uint32_t length = 0;
    };

    // Returns the triangles of the chosen strip, or -1 when memory ran out.
    std::int64_t ComputeBestStrip(std::uint32_t triangle);
    std::uint32_t TrackStrip(std::uint32_t face, std::uint32_t oldest, std::uint32_t middle, int parity,
                             std::uint32_t* strip, std::uint32_t* faces);
    bool ConnectAllStrips(const dynamic_array<std::uint32_t>& lengths, const dynamic_array<std::uint32_t>& strips,
                          dynamic_array<std::uint32_t>& joined);

    TriangleAdjacency m_Adjacency;
    dynamic_array<std::uint8_t> m_Tags {kMemGeometryTemp};
    Candidate m_Candidate;
    Candidate m_Best;
    GrowableIntList m_StripLengths {kMemGeometryTemp};
    GrowableIntList m_StripVertices {kMemGeometryTemp};
    bool m_Ready = false;
};

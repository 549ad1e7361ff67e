#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "Runtime/Geometry/Vector3.h"

// A mesh with exactly equal positions merged into one vertex, in order of
// first occurrence: cloth simulates each point once, however many seams
// split it for drawing.
struct WeldedClothMesh
{
    std::vector<Vector3f> vertices;
    // The triangle list rewritten to the merged vertices.
    std::vector<std::uint32_t> indices;
    // For every mesh vertex, the merged vertex it became.
    std::vector<std::uint32_t> meshToWelded;
    // For every merged vertex, the first mesh vertex that became it.
    std::vector<std::uint32_t> firstMeshVertex;
};

// Empty when a triangle names a vertex the mesh does not have.
WeldedClothMesh WeldClothMesh(std::span<const Vector3f> positions, std::span<const std::uint32_t> indices);

#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Vector3.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A unit cube at the origin of 24 vertices, so every face has its own normal.
// Its faces are not wound alike: draw it with culling off.
inline Mesh* MakeUnitCubeMesh()
{
    Mesh* mesh = NewTestObject<Mesh>();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<std::uint16_t> indices;
    // Each face: its normal and two axes spanning it.
    const Vector3f faces[6][3] = {
        {{0, 0, -1}, {1, 0, 0}, {0, 1, 0}}, {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{-1, 0, 0}, {0, 1, 0}, {0, 0, 1}}, {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, -1, 0}, {0, 0, 1}, {1, 0, 0}}, {{0, 1, 0}, {0, 0, 1}, {1, 0, 0}}};
    for (const auto& [normal, u, v] : faces)
    {
        const auto first = static_cast<std::uint16_t>(positions.size());
        for (const auto& [a, b] : {std::pair{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}})
        {
            positions.push_back(normal * 0.5f + u * a + v * b);
            normals.push_back(normal);
        }
        for (int index : {0, 1, 2, 0, 2, 3})
            indices.push_back(static_cast<std::uint16_t>(first + index));
    }
    mesh->SetVertices(positions.data(), static_cast<std::uint32_t>(positions.size()));
    mesh->SetNormals(normals.data(), static_cast<std::uint32_t>(normals.size()));
    mesh->SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit);
    return mesh;
}

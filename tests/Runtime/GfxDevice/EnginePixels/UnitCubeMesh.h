#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// A unit cube at the origin of 24 vertices, so every face has its own normal,
// each face wound as a front face seen from outside. With a surface
// frame, each face also gets texture coordinates 0..1 along its two axes and
// its first axis as tangent, for shaders that read a texture or a normal map.
inline Mesh* MakeUnitCubeMesh(bool withSurfaceFrame = false)
{
    Mesh* mesh = NewTestObject<Mesh>();
    mesh->FinishLoad(Mesh::kAwakeCreated);
    std::vector<Vector3f> positions;
    std::vector<Vector3f> normals;
    std::vector<Vector2f> uvs;
    std::vector<Vector4f> tangents;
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
            uvs.emplace_back(a + 0.5f, b + 0.5f);
            tangents.emplace_back(u.x, u.y, u.z, 1.0f);
        }
        // Clockwise seen from outside, the engine's front face.
        constexpr int kAlongAxes[6] = {0, 1, 2, 0, 2, 3};
        constexpr int kAgainstAxes[6] = {0, 2, 1, 0, 3, 2};
        const int* order = Dot(Cross(u, v), normal) > 0.0f ? kAlongAxes : kAgainstAxes;
        for (int k = 0; k < 6; ++k)
            indices.push_back(static_cast<std::uint16_t>(first + order[k]));
    }
    mesh->SetVertices(positions.data(), static_cast<std::uint32_t>(positions.size()));
    mesh->SetNormals(normals.data(), static_cast<std::uint32_t>(normals.size()));
    if (withSurfaceFrame)
    {
        mesh->SetUV(0, uvs.data(), static_cast<std::uint32_t>(uvs.size()));
        mesh->SetTangents(tangents.data(), static_cast<std::uint32_t>(tangents.size()));
    }
    mesh->SetTriangles(indices.data(), static_cast<std::uint32_t>(indices.size()), 0, kTriangles16Bit);
    return mesh;
}

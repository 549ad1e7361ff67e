#pragma once

// The scene both GL ES draw benchmarks time: one small coloured triangle drawn
// kMeshCount times, each copy placed by its own world matrix on a 100 x 100
// grid, so the device and the raw GL baseline draw the same bytes.
#include <cstdint>
#include <cstring>

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDevice.h"

namespace GLTriangleScene
{
inline constexpr int kMeshCount = 10000;

inline constexpr float kPositions[3][3] = {{-0.01f, -0.01f, 0.0f}, {0.01f, -0.01f, 0.0f}, {0.0f, 0.01f, 0.0f}};
inline constexpr std::uint8_t kColors[3][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {0, 0, 255, 255}};
inline constexpr std::uint16_t kIndices[3] = {0, 1, 2};

// The triangle in a buffer of the current device.
inline VBO* CreateTriangleVBO()
{
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = kPositions;
    data.channels[kShaderChannelColor] = kColors;
    data.vertexCount = 3;
    IndexBufferData indices;
    indices.indices = kIndices;
    indices.count = 3;
    VBO* vbo = GetGfxDevice().CreateVBO();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(indices);
    return vbo;
}

// The world matrix of copy number `mesh`.
inline Matrix4x4f Placement(int mesh)
{
    Matrix4x4f world;
    world.SetTranslate(Vector3f(static_cast<float>(mesh % 100) * 0.02f - 1.0f,
                                static_cast<float>(mesh / 100) * 0.02f - 1.0f, 0.0f));
    return world;
}

// The triangle as the raw baselines upload it: per vertex its position
// (12 bytes) and then its colour (4 bytes).
struct InterleavedTriangle
{
    std::uint8_t vertices[3][16];
};

inline InterleavedTriangle InterleaveTriangle()
{
    InterleavedTriangle triangle {};
    for (int vertex = 0; vertex < 3; ++vertex)
    {
        std::memcpy(triangle.vertices[vertex], kPositions[vertex], 12);
        std::memcpy(triangle.vertices[vertex] + 12, kColors[vertex], 4);
    }
    return triangle;
}
} // namespace GLTriangleScene

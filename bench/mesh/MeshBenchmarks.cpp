/*
 * Measures how fast a compressed mesh is unpacked, with a plain memcpy of the same uncompressed
 * data as the yardstick. CompressedGrid generates the mesh and compresses it in its constructor,
 * outside the timed loops. Each benchmark builds its own identical grid and reports throughput in
 * uncompressed bytes, so the two figures can be compared directly.
 */
#include "Runtime/Filters/Mesh/CompressedMesh.h"

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
constexpr std::uint32_t kVertices = 65535;

// A 65,535-vertex mesh of positions, normals and uv on a wavy grid, with
// a triangle list over it, and its compressed form.
struct CompressedGrid
{
    CompressedGrid()
    {
        // The mask has to cover the three channels fetched below, since the loop writes through
        // their iterators for every vertex.
        vertices.Resize(kVertices, 1 | 2 | 8);
        StrideIterator<Vector3f> position = vertices.GetChannelVector3f(kShaderChannelVertex);
        StrideIterator<Vector3f> normal = vertices.GetChannelVector3f(kShaderChannelNormal);
        StrideIterator<Vector2f> uv = vertices.GetChannelVector2f(kShaderChannelTexCoord0);
        for (std::uint32_t i = 0; i < kVertices; ++i)
        {
            // Rows are 256 vertices wide: vertex 257 lands at x = 1, z = 1. The last vertex,
            // 65534, is at x = 254, z = 255, so the final row is one short.
            const float x = float(i % 256), z = float(i / 256);
            position[i] = Vector3f(x, std::sin(x * 0.1f) * std::cos(z * 0.1f), z);
            normal[i] = Normalize(Vector3f(std::sin(x), 1.0f, std::cos(z)));
            uv[i] = Vector2f(x / 255.0f, z / 255.0f);
        }
        std::vector<std::uint16_t> list;
        // The bound keeps i + 256 inside the mesh: the last i is 65276, whose triangle uses 65276,
        // 65277 and 65532. Stepping by two keeps i even, so i and i + 1 always share a row.
        for (std::uint32_t i = 0; i + 257 < kVertices; i += 2)
            list.insert(list.end(), {std::uint16_t(i), std::uint16_t(i + 1), std::uint16_t(i + 256)});
        // The index buffer is counted in bytes, two for each 16-bit index.
        indexBuffer.SetSize(list.size() * 2);
        std::memcpy(indexBuffer.data(), list.data(), list.size() * 2);
        // Skin and bind poses stay empty; they are passed because MeshGeometry groups all four
        // containers.
        compressed.Compress(MeshGeometry {vertices, indexBuffer, skin, bindPoses}, 1);
    }

    std::int64_t PlainBytes() const { return std::int64_t(vertices.GetDataSize() + indexBuffer.size()); }

    VertexData vertices;
    dynamic_array<std::uint8_t> indexBuffer {kMemVertexData};
    dynamic_array<BoneInfluence> skin {kMemGeometry};
    dynamic_array<Matrix4x4f> bindPoses {kMemGeometry};
    CompressedMesh compressed;
};

void BM_DecompressMesh(benchmark::State& state)
{
    CompressedGrid grid;
    // The output containers are declared outside the loop, so every iteration unpacks into the
    // same objects.
    VertexData vertices;
    dynamic_array<std::uint8_t> indexBuffer(kMemVertexData);
    dynamic_array<BoneInfluence> skin(kMemGeometry);
    dynamic_array<Matrix4x4f> bindPoses(kMemGeometry);
    MeshGeometry geometry {vertices, indexBuffer, skin, bindPoses};
    for (auto _ : state)
    {
        grid.compressed.Decompress(geometry);
        // Makes the compiler treat memory as read here, so the writes before it cannot be dropped.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * grid.PlainBytes());
}

// The same plain bytes (vertex block and indices) copied as they are.
void BM_CopyPlainMeshBytes(benchmark::State& state)
{
    CompressedGrid grid;
    // Both targets are sized before timing starts, so the loop holds only the two copies.
    std::vector<std::uint8_t, PlatformHeapAllocator<std::uint8_t>> vertices(grid.vertices.GetDataSize());
    std::vector<std::uint8_t, PlatformHeapAllocator<std::uint8_t>> indices(grid.indexBuffer.size());
    for (auto _ : state)
    {
        std::memcpy(vertices.data(), grid.vertices.GetDataPtr(), vertices.size());
        std::memcpy(indices.data(), grid.indexBuffer.data(), indices.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * grid.PlainBytes());
}
} // namespace

BENCHMARK(BM_CopyPlainMeshBytes);
BENCHMARK(BM_DecompressMesh);

namespace
{
const bool kRatiosRegistered = RegisterBenchRatio("BM_DecompressMesh", "BM_CopyPlainMeshBytes");
} // namespace

// Cooking a 20,000-triangle mesh into the memory stream and creating the kit
// mesh from it, against building a btBvhTriangleMeshShape directly from the
// same arrays.

#include <benchmark/benchmark.h>

#include <BulletCollision/CollisionShapes/btBvhTriangleMeshShape.h>
#include <BulletCollision/CollisionShapes/btTriangleIndexVertexArray.h>

#include <cstdint>
#include <vector>

#include "External/physicskit/Cooking.h"
#include "External/physicskit/SDK.h"
#include "Runtime/Dynamics/MemoryStream.h"
#include "bench/dynamics/PhysicsPiles.h"
#include "bench/support/BenchRatios.h"

namespace
{
using namespace physics_bench;

constexpr int kQuads = 100;  // per side: 100 x 100 quads, 20,000 triangles

struct Grid
{
    std::vector<float> points;
    std::vector<std::uint32_t> indices;

    Grid()
    {
        // 101 x 101 = 10,201 points, with x varying fastest. The heights cycle through 0 to 0.4 so
        // that the surface is not flat; x = 1, z = 0 gives 7 % 5 = 2, a height of 0.2.
        for (int z = 0; z <= kQuads; ++z)
            for (int x = 0; x <= kQuads; ++x)
                points.insert(points.end(), {float(x), float((x * 7 + z * 3) % 5) * 0.1f, float(z)});
        for (int z = 0; z < kQuads; ++z)
            for (int x = 0; x < kQuads; ++x)
            {
                // Follows the order in which the points were pushed. The first quad becomes the
                // triangles 0, 101, 1 and 1, 101, 102.
                const auto corner = static_cast<std::uint32_t>(z * (kQuads + 1) + x);
                const auto row = static_cast<std::uint32_t>(kQuads + 1);
                indices.insert(indices.end(), {corner, corner + row, corner + 1, corner + 1, corner + row, corner + row + 1});
            }
    }
    std::uint32_t TriangleCount() const { return static_cast<std::uint32_t>(indices.size() / 3); }
};

const Grid& TheGrid()
{
    // Shared by both benchmarks and alive until the process exits, so the raw pointers they take
    // into it stay valid.
    static const Grid grid;
    return grid;
}

void BM_CookAndCreateKitMesh(benchmark::State& state)
{
    StartEngineWithPhysics();
    const Grid& grid = TheGrid();
    physicskit::TriangleMeshDesc desc;
    desc.numVertices = static_cast<std::uint32_t>(grid.points.size() / 3);
    desc.numTriangles = grid.TriangleCount();
    desc.points = grid.points.data();
    desc.triangles = grid.indices.data();
    for (auto _ : state)
    {
        // Each iteration starts with an empty stream, which cooking fills and createTriangleMesh
        // then reads. Reusing one would mix in the bytes of earlier rounds.
        MemoryStream stream(nullptr, 0);
        physicskit::CookTriangleMesh(desc, stream);
        physicskit::TriangleMesh* mesh = GetDynamicsSDK()->createTriangleMesh(stream);
        benchmark::DoNotOptimize(mesh);
        // Released inside the loop so that meshes do not pile up; the release is therefore timed
        // as well.
        GetDynamicsSDK()->releaseTriangleMesh(*mesh);
    }
    state.SetItemsProcessed(state.iterations() * grid.TriangleCount());
}

void BM_BuildBulletTriangleMesh(benchmark::State& state)
{
    const Grid& grid = TheGrid();
    for (auto _ : state)
    {
        // Bullet keeps these pointers instead of copying the data, and its constructor takes them
        // as non-const, hence the casts. Both strides are in bytes: 12 for three indices and 12
        // for three coordinates.
        btTriangleIndexVertexArray arrays(static_cast<int>(grid.TriangleCount()),
                                          reinterpret_cast<int*>(const_cast<std::uint32_t*>(grid.indices.data())),
                                          3 * sizeof(std::uint32_t), static_cast<int>(grid.points.size() / 3),
                                          const_cast<float*>(grid.points.data()), 3 * sizeof(float));
        // The constructor builds the bounding volume tree, with quantised bounds because of the
        // true argument. The shape refers to arrays, which is declared first and so outlives it.
        btBvhTriangleMeshShape shape(&arrays, true);
        benchmark::DoNotOptimize(&shape);
    }
    state.SetItemsProcessed(state.iterations() * grid.TriangleCount());
}

const bool kPaired = RegisterBenchRatio("BM_CookAndCreateKitMesh", "BM_BuildBulletTriangleMesh");
} // namespace

BENCHMARK(BM_CookAndCreateKitMesh)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildBulletTriangleMesh)->Unit(benchmark::kMillisecond);

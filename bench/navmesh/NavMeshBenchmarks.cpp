/*
 * Times two navigation mesh operations, finding polygon paths and creating a mesh from its blob,
 * each against a baseline that makes the equivalent calls on the navigation library itself. The
 * path pair runs over the shared benchmark world and its point pairs; the creation pair uses a
 * larger tiled blob built here once. Meshes and blobs are prepared ahead of the timed loops, and
 * each pair is registered as a ratio at program start.
 */
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "bench/navigation/BenchNavWorld.h"
#include "bench/support/BenchRatios.h"

#include "tools/navmesh/NavMeshTileBuilder.h"

#include <benchmark/benchmark.h>

namespace
{
using navbench::kPairCount;
using navbench::world;

// The caller owns the result and has to end it with DestroySingleObject.
NavMesh* MakeNavMesh()
{
    NavMesh* mesh = static_cast<NavMesh*>(CreateObjectOfClass<NavMesh>(kMemNavigation, kCreateObjectDefault));
    mesh->SetMeshData(world().blob.data(), world().blob.size());
    mesh->Create();
    return mesh;
}

// Pair i is points 2i (source) and 2i + 1 (target), so pair 3 uses points 6 and 7. There is no
// range check: the world needs at least 2 * kPairCount points.
Vector3f PointAt(int index)
{
    const auto& p = world().points[std::size_t(index)];
    return Vector3f(p[0], p[1], p[2]);
}

void BM_NavMeshCalculatePolygonPath(benchmark::State& state)
{
    NavMesh* mesh = MakeNavMesh();
    NavMeshPathData path;
    for (auto _ : state)
    {
        for (int i = 0; i < kPairCount; ++i)
            benchmark::DoNotOptimize(
                mesh->CalculatePolygonPath(PointAt(2 * i), PointAt(2 * i + 1), world().filter, path));
    }
    DestroySingleObject(mesh);
}
BENCHMARK(BM_NavMeshCalculatePolygonPath)->Unit(benchmark::kMillisecond);

// The same snapping, filter copy and search, called on the library directly.
void BM_NavMeshCalculatePolygonPath_LibraryBaseline(benchmark::State& state)
{
    NavMesh* mesh = MakeNavMesh();
    dtNavMeshQuery& query = *mesh->GetInternalNavMeshQuery();
    const Vector3f extents = mesh->GetQueryExtents();
    dtPolyRef polygons[NavMeshPathData::kMaxPolygons];
    for (auto _ : state)
    {
        for (int i = 0; i < kPairCount; ++i)
        {
            const Vector3f source = PointAt(2 * i);
            const Vector3f target = PointAt(2 * i + 1);
            dtPolyRef start = 0;
            dtPolyRef end = 0;
            Vector3f startPoint;
            Vector3f endPoint;
            query.findNearestPoly(FloatsOf(target), FloatsOf(extents), &world().filter, &end, FloatsOf(endPoint));
            query.findNearestPoly(FloatsOf(source), FloatsOf(extents), &world().filter, &start, FloatsOf(startPoint));
            // A reference of 0 means that no polygon was found within the extents, so there is
            // nothing to search between.
            if (start == 0 || end == 0)
                continue;
            // The sliced search keeps the filter's address from init to finalize, so this copy has
            // to live until the last of the three calls.
            const dtQueryFilter filter = world().filter;
            int count = 0;
            query.initSlicedFindPath(start, end, FloatsOf(startPoint), FloatsOf(endPoint), &filter);
            // One call with a budget of 65535 iterations, instead of slices spread over several
            // calls.
            query.updateSlicedFindPath(65535, nullptr);
            query.finalizeSlicedFindPath(polygons, &count, NavMeshPathData::kMaxPolygons);
            benchmark::DoNotOptimize(count);
        }
    }
    DestroySingleObject(mesh);
}
BENCHMARK(BM_NavMeshCalculatePolygonPath_LibraryBaseline)->Unit(benchmark::kMillisecond);

// 64 x 64 quads in 8 x 8 tiles of 8 x 8 quads.
const navmesh::Bytes& SixtyFourTileBlob()
{
    // Built on the first call and kept, so both creation benchmarks load the same bytes and
    // neither times the tile building.
    static const navmesh::Bytes blob = [] {
        constexpr int kTileCells = 8;
        constexpr int kTilesPerSide = 8;
        navmesh::GridSpec grid;
        grid.columns = kTileCells * kTilesPerSide;
        grid.rows = kTileCells * kTilesPerSide;
        dtNavMeshParams params{};
        params.tileWidth = kTileCells;
        params.tileHeight = kTileCells;
        params.maxTiles = kTilesPerSide * kTilesPerSide;
        params.maxPolys = kTileCells * kTileCells;
        // 6 polygon bits, 6 tile bits: the salt starts at bit 12.
        std::vector<navmesh::TileRecord> records;
        const auto tiles = navmesh::gridTiles(grid, kTileCells, kTileCells, true);
        // Each tile reference is salt 1, the tile index and polygon 0: tile 5 gets 4096 + 320 =
        // 4416. The shifts are literals that fit 64 polygons per tile and 64 tiles; changing
        // either constant above means working them out again.
        for (std::size_t i = 0; i < tiles.size(); ++i)
            records.push_back({(1u << 12) | (static_cast<unsigned int>(i) << 6), navmesh::buildTile(tiles[i], params)});
        return navmesh::buildTileSet(params, records);
    }();
    return blob;
}

void BM_NavMeshCreate(benchmark::State& state)
{
    const navmesh::Bytes& blob = SixtyFourTileBlob();
    NavMesh* mesh = static_cast<NavMesh*>(CreateObjectOfClass<NavMesh>(kMemNavigation, kCreateObjectDefault));
    mesh->SetMeshData(blob.data(), blob.size());
    // The same object is created again in every iteration, so from the second one on Create starts
    // from an object that already went through it.
    for (auto _ : state)
    {
        mesh->Create();
        benchmark::DoNotOptimize(mesh->GetInternalNavMesh());
    }
    DestroySingleObject(mesh);
}
BENCHMARK(BM_NavMeshCreate)->Unit(benchmark::kMicrosecond);

// The blob loaded and the query set up on the library directly.
void BM_NavMeshCreate_LibraryBaseline(benchmark::State& state)
{
    const navmesh::Bytes& blob = SixtyFourTileBlob();
    for (auto _ : state)
    {
        dtNavMesh* mesh = dtAllocNavMesh();
        mesh->loadTileSet(blob.data(), static_cast<int>(blob.size()));
        dtNavMeshQuery* query = dtAllocNavMeshQuery();
        query->init(mesh, NavMesh::kQueryNodeCount);
        benchmark::DoNotOptimize(query);
        // The query refers to the mesh, so it is freed first. Both are freed inside the timed
        // loop, which makes the release part of the baseline's cost.
        dtFreeNavMeshQuery(query);
        dtFreeNavMesh(mesh);
    }
}
BENCHMARK(BM_NavMeshCreate_LibraryBaseline)->Unit(benchmark::kMicrosecond);

// The && stops at the first registration that returns false, and the ones after it would then not
// run.
const bool kRatiosRegistered =
    RegisterBenchRatio("BM_NavMeshCalculatePolygonPath", "BM_NavMeshCalculatePolygonPath_LibraryBaseline") &&
    RegisterBenchRatio("BM_NavMeshCreate", "BM_NavMeshCreate_LibraryBaseline");
}

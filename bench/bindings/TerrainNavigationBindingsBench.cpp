/*
 * Times terrain height reads and navigation mesh queries made from managed loops against the same
 * calls made directly in C++. A single lazily built world supplies the heightmap, the navigation
 * mesh and the managed loop class to all of them. Managed benchmarks hand a method name and a
 * count to the shared runner, while native ones spell out an equal count themselves. Ratios then
 * pair each managed benchmark with its native counterpart.
 */
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/NavMesh/NavMesh.h"
#include "Runtime/NavMesh/NavMeshSettings.h"
#include "Runtime/Terrain/TerrainData.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"
#include "tools/navmesh/NavMeshTileBuilder.h"

namespace
{
// Far fewer loops than for sampling, because one full read copies 129 x 129 = 16,641 heights.
constexpr int kHeightLoops = 20;
constexpr int kSampleLoops = 1000;
constexpr int kGridCells = 64;
constexpr int kHeightmapResolution = 129;

// The baseline of the sample's call cost: an internal call of its shape that does nothing.
MonoBoolean EmptySample(const Vector3f*, NavMeshHit*, float, int)
{
    return false;
}

// Built once by BenchWorld and kept until the process ends. Nothing here releases the objects
// behind these pointers.
struct World
{
    MonoClass* loops;
    TerrainData* terrain;
    MonoObject* managedTerrain;
    NavMesh* mesh;
};

// A 129 x 129 heightmap (its base map, which needs a device, is never made)
// and a 64 x 64 grid of unit cells as the scene's navigation mesh.
const World& BenchWorld()
{
    // The static initialiser runs on the first call only. Each benchmark calls BenchWorld before
    // its timed loop, so the set-up never counts towards a result.
    static const World world = [] {
        MonoManager& manager = StartedMonoManager();
        // The name and signature have to agree with the managed declaration, and the registration
        // has to come before a managed loop first makes the call.
        RegisterInternalCall<&EmptySample>("TerrainNavigationLoops::EmptySample");
        auto* terrain = static_cast<TerrainData*>(CreateObjectOfClass<TerrainData>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(terrain);
        terrain->Reset();
        terrain->GetHeightmap().SetResolution(kHeightmapResolution);

        navmesh::GridSpec grid;
        grid.columns = kGridCells;
        grid.rows = kGridCells;
        dtNavMeshParams params{};
        // One tile spans the whole grid of unit cells, which is why maxTiles can be 1 and
        // tiles.at(0) below is the entire mesh.
        params.tileWidth = kGridCells;
        params.tileHeight = kGridCells;
        params.maxTiles = 1;
        params.maxPolys = kGridCells * kGridCells;
        const std::vector<navmesh::TileSpec> tiles = navmesh::gridTiles(grid, kGridCells, kGridCells, true);
        // A 32-bit Detour tile reference holds salt, tile index and polygon index from high bits
        // to low. 4,096 polygons take 12 bits and a single tile takes none, so salt 1 with tile 0
        // is 1 << 12. Changing maxPolys or maxTiles moves that shift.
        constexpr dtTileRef kOnlyTileRef = 1u << 12;
        const navmesh::Bytes blob = navmesh::buildTileSet(params, {{kOnlyTileRef, navmesh::buildTile(tiles.at(0), params)}});
        auto* mesh = static_cast<NavMesh*>(CreateObjectOfClass<NavMesh>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(mesh);
        mesh->SetMeshData(blob.data(), blob.size());
        mesh->Create();
        auto* settings =
            static_cast<NavMeshSettings*>(CreateObjectOfClass<NavMeshSettings>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(settings);
        settings->SetNavMesh(mesh);
        // The managed sampling loops receive no mesh argument, so the mesh is published through
        // the global settings slot.
        SetGlobalManager(kNavMeshSettingsSlot, settings);
        return World{manager.FindClassInAssemblies("TerrainNavigationLoops", ""), terrain, WrapNativeObject(terrain),
                     mesh};
    }();
    return world;
}

void BM_ManagedGetHeights(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchWorld().loops, "GetHeights", kHeightLoops, {BenchWorld().managedTerrain});
}

void BM_ManagedNewHeightArray(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchWorld().loops, "NewHeightArray", kHeightLoops);
}

void BM_NativeGetHeights(benchmark::State& state)
{
    const Heightmap& heightmap = BenchWorld().terrain->GetHeightmap();
    // Allocated once outside the timed loop, so the native figure covers the copy alone.
    std::vector<float> heights(kHeightmapResolution * kHeightmapResolution);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kHeightLoops; ++i)
        {
            heightmap.GetHeights(0, 0, kHeightmapResolution, kHeightmapResolution, heights.data());
            // Reads the middle sample, index 64 * 129 + 64 = 8,320, so that the copied data is
            // used.
            sum += heights[64 * kHeightmapResolution + 64];
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kHeightLoops);
}

void BM_ManagedSamplePosition(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchWorld().loops, "SamplePosition", kSampleLoops);
}

void BM_SamplePositionEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchWorld().loops, "SamplePositionEmpty", kSampleLoops);
}

void BM_NativeSamplePosition(benchmark::State& state)
{
    const NavMesh& mesh = *BenchWorld().mesh;
    const Vector3f position(20.5f, 0.5f, 30.5f);
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kSampleLoops; ++i)
        {
            // A fresh hit for each query keeps one result from carrying over to the next.
            NavMeshHit hit;
            mesh.SamplePosition(position, hit, MakeNavMeshFilter(~0u), 2.0f);
            sum += hit.distance;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kSampleLoops);
}
} // namespace

BENCHMARK(BM_ManagedGetHeights);
BENCHMARK(BM_ManagedNewHeightArray);
BENCHMARK(BM_NativeGetHeights);
BENCHMARK(BM_ManagedSamplePosition);
BENCHMARK(BM_SamplePositionEmpty);
BENCHMARK(BM_NativeSamplePosition);

const bool kGetHeightsRatioRegistered = RegisterBenchRatio("BM_ManagedGetHeights", "BM_NativeGetHeights");
// Shares its baseline with the ratio above, so the two can be compared directly to see how much of
// the managed cost the array accounts for.
const bool kNewHeightArrayRatioRegistered = RegisterBenchRatio("BM_ManagedNewHeightArray", "BM_NativeGetHeights");
const bool kSamplePositionRatioRegistered =
    RegisterBenchRatio("BM_ManagedSamplePosition", "BM_NativeSamplePosition");
const bool kSamplePositionEmptyRatioRegistered =
    RegisterBenchRatio("BM_SamplePositionEmpty", "BM_NativeSamplePosition");

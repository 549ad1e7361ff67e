// One detail patch mesh: a 16 x 16-cell billboard patch with 8 instances a
// cell (2,048 instances), made by CreatePatchMesh, against a plain loop that
// makes the same instances (the same draws, noise, heights, normals and
// channels) into plain arrays without a mesh object.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/PerlinNoise.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Terrain/DetailDatabase.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"
#include "bench/support/SceneBenchSupport.h"
#include "bench/terrain/BenchTerrain.h"

namespace
{
// The whole patch is 16 * 16 * 8 * 4 = 8,192 vertices, which 16-bit indices can address. At 16 x
// 16 cells the plain loop's indices would wrap above 64 instances a cell (65,536 vertices).
constexpr int kCells = 16;
constexpr int kPerCell = 8;

// The billboard quad as prepared prototypes carry it, set straight into the
// prototype so that no atlas (and no device) is needed.
DetailPrototype BillboardPrototype()
{
    DetailPrototype prototype;
    prototype.renderMode = kDetailBillboard;
    // The corners run bottom left, top left, top right, bottom right. The plain loop builds its
    // own quad in the same order, because it pairs uvs and colours with corners by index.
    prototype.vertices = {{-0.5f, 0, 0}, {-0.5f, 1, 0}, {0.5f, 1, 0}, {0.5f, 0, 0}};
    prototype.uvs = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
    prototype.colors = {{160, 160, 160, 0}, {255, 255, 255, 255}, {255, 255, 255, 255}, {160, 160, 160, 0}};
    prototype.triangles = {0, 1, 2, 2, 3, 0};
    return prototype;
}

// A 129 x 129 terrain with one patch of 16 x 16 cells, 8 billboards in each.
struct DetailScene
{
    // The comma operator starts the engine before MakeBenchTerrain creates its first object. Both
    // calls sit in the initialiser because a reference member must be bound there. 129 samples a
    // side make a terrain of 128 x 128 m.
    DetailScene() : terrain((StartEngineWithScene(), MakeBenchTerrain(129, 20.0f)))
    {
        DetailDatabase& details = terrain.GetDetailDatabase();
        // The single prototype takes index 0, which is the layer SetLayers fills below and the
        // entry the plain loop reads back.
        details.GetDetailPrototypes().assign(1, BillboardPrototype());
        details.SetDetailResolution(kCells, kCells);
        const std::vector<int> counts(kCells * kCells, kPerCell);
        details.SetLayers(0, 0, kCells, kCells, 0, counts.data());
    }
    TerrainData& terrain;
};

DetailScene& Scene()
{
    // Built on the first call and then shared, so both benchmarks work on the same terrain and
    // prototype. Each calls Scene() ahead of its timed loop, which keeps the setup out of the
    // results.
    static DetailScene scene;
    return scene;
}

void BM_DetailCreatePatchMesh(benchmark::State& state)
{
    TerrainData& terrain = Scene().terrain;
    DetailDatabase& details = terrain.GetDetailDatabase();
    const Vector3f size = terrain.GetHeightmap().GetSize();
    for (auto _ : state)
    {
        Mesh* mesh = details.CreatePatchMesh(0, 0, size, 0, kDetailBillboard, 1.0f);
        benchmark::DoNotOptimize(mesh);
        // Every iteration creates a new mesh object, so it has to be destroyed here or the meshes
        // would pile up over the run. The pause keeps that destruction out of the measured time.
        state.PauseTiming();
        DestroySingleObject(mesh);
        state.ResumeTiming();
    }
    // An item is one billboard, 2,048 per iteration. The plain loop reports the same number, so
    // the printed ratio compares time per billboard.
    state.SetItemsProcessed(state.iterations() * kCells * kCells * kPerCell);
}
BENCHMARK(BM_DetailCreatePatchMesh)->Unit(benchmark::kMicrosecond);

template <class T> using PlainArray = std::vector<T, PlatformHeapAllocator<T>>;

// The same 2,048 billboards: the generator reseeded per cell, two draws per
// instance, height, normal, noise colour and size, four vertices each.
void BM_PlainBillboardInstances(benchmark::State& state)
{
    TerrainData& terrain = Scene().terrain;
    const Heightmap& heightmap = terrain.GetHeightmap();
    const DetailPrototype& prototype = terrain.GetDetailDatabase().GetDetailPrototypes()[0];
    const Vector3f size = heightmap.GetSize();
    const std::size_t vertices = static_cast<std::size_t>(kCells * kCells * kPerCell * 4);
    // Width of a cell in normalised terrain coordinates: 1 / 16 = 0.0625.
    const float cell = 1.0f / kCells;
    XorShiftRandom random;
    for (auto _ : state)
    {
        // The arrays are declared inside the loop so that each iteration pays for its own
        // allocations. Reserving the exact totals, 8,192 vertices and 12,288 indices, means no
        // push_back has to regrow an array.
        PlainArray<Vector3f> positions;
        PlainArray<Vector3f> normals;
        PlainArray<ColorRGBA32> colors;
        PlainArray<Vector2f> uvs;
        PlainArray<Vector2f> terrainUVs;
        PlainArray<Vector4f> corners;
        PlainArray<std::uint16_t> indices;
        positions.reserve(vertices);
        normals.reserve(vertices);
        colors.reserve(vertices);
        uvs.reserve(vertices);
        terrainUVs.reserve(vertices);
        corners.reserve(vertices);
        indices.reserve(vertices / 4 * 6);
        for (int cy = 0; cy < kCells; ++cy)
        {
            for (int cx = 0; cx < kCells; ++cx)
            {
                // The seed is the cell's own number, so a cell's instances do not depend on which
                // cells came before it. Cell cx = 3, cy = 2 gets seed 35.
                random.SetSeed(static_cast<std::uint32_t>(cy * kCells + cx));
                for (int instance = 0; instance < kPerCell; ++instance)
                {
                    // The draw for u must come before the draw for v, since swapping them would
                    // move every instance. With cx = 3, a draw of 0.5 gives u = 0.1875 + 0.03125 =
                    // 0.21875, which is 28 m along the 128 m side.
                    const float u = cx * cell + random.NextUnit() * cell;
                    const float v = cy * cell + random.NextUnit() * cell;
                    const Vector3f base(u * size.x, heightmap.GetInterpolatedHeight(u, v), v * size.z);
                    // Noise is sampled at the position in metres, and the one value drives both
                    // tint and size: 0 gives the dry colour and the minimum size, 1 the healthy
                    // colour and the maximum size.
                    const float noise = PerlinNoise::NoiseNormalized(prototype.noiseSpread * base.x,
                                                                     prototype.noiseSpread * base.z);
                    const ColorRGBA32 tint = ColorRGBABytes::FromColorRGBA(
                        ColorRGBAf((1 - noise) * prototype.dryColor.r + noise * prototype.healthyColor.r,
                                   (1 - noise) * prototype.dryColor.g + noise * prototype.healthyColor.g,
                                   (1 - noise) * prototype.dryColor.b + noise * prototype.healthyColor.b,
                                   (1 - noise) * prototype.dryColor.a + noise * prototype.healthyColor.a));
                    // Half the interpolated width, as the quad extends this far to either side of
                    // its base. Widths of 1 to 2 with noise 0.5 give 0.75, a billboard 1.5 wide.
                    const float half = 0.5f * prototype.minWidth + 0.5f * (prototype.maxWidth - prototype.minWidth) * noise;
                    const float height = prototype.minHeight + (prototype.maxHeight - prototype.minHeight) * noise;
                    const Vector3f normal = heightmap.GetInterpolatedNormal(u, v);
                    const Vector4f quad[4] = {{-half, 0, 0, 0}, {-half, height, 0, 0}, {half, height, 0, 0}, {half, 0, 0, 0}};
                    // Taken before the four vertices are appended, so it is the index of this
                    // instance's first vertex.
                    const auto first = static_cast<std::uint16_t>(positions.size());
                    for (int vertex = 0; vertex < 4; ++vertex)
                    {
                        const ColorRGBA32& c = prototype.colors[static_cast<std::size_t>(vertex)];
                        // All four vertices repeat the base position. What sets them apart is the
                        // corner offset stored in its own channel.
                        positions.push_back(base);
                        normals.push_back(normal);
                        // The products are computed as int, so 255 * 255 does not overflow, and
                        // dividing by 255 brings them back into byte range, rounding down: 160 *
                        // 128 / 255 = 80.
                        colors.emplace_back(static_cast<std::uint8_t>(c.r * tint.r / 255), static_cast<std::uint8_t>(c.g * tint.g / 255),
                                            static_cast<std::uint8_t>(c.b * tint.b / 255), static_cast<std::uint8_t>(c.a * tint.a / 255));
                        uvs.push_back(prototype.uvs[static_cast<std::size_t>(vertex)]);
                        terrainUVs.emplace_back(u, v);
                        corners.push_back(quad[vertex]);
                    }
                    // Shifts the quad's indices to this instance's vertices. The second instance
                    // has first = 4 and gets 4, 5, 6, 6, 7, 4.
                    for (std::uint16_t index : prototype.triangles)
                        indices.push_back(static_cast<std::uint16_t>(first + index));
                }
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(colors.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations() * kCells * kCells * kPerCell);
}
BENCHMARK(BM_PlainBillboardInstances)->Unit(benchmark::kMicrosecond);

// Initialising this constant is what makes the registration run. The strings must match the
// benchmark function names, so renaming a function means changing them here too.
const bool kRatiosRegistered = RegisterBenchRatio("BM_DetailCreatePatchMesh", "BM_PlainBillboardInstances");
} // namespace

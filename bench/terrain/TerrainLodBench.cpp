// The terrain's level-of-detail build against a brute-force mesh: a 513 x 513
// terrain seen from 2 m above its centre with a pixel error of 5. The first
// frame selects, stitches and builds every drawn patch mesh (steps 1 to 3);
// a following frame, with the camera moved 1 m, reuses most of them. The
// baseline builds one mesh of all 513 x 513 vertices (positions, normals by
// the same filter, uvs) and its 524,288-triangle list into plain arrays.
// No splat shaders are registered, so no draws are queued: what is timed is
// the selection and the patch meshes.
#include <benchmark/benchmark.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/TriangleStrips.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Terrain/TerrainData.h"
#include "Runtime/Terrain/TerrainRenderer.h"
#include "bench/support/BenchRatios.h"
#include "bench/terrain/BenchTerrain.h"
#include "bench/support/PlatformHeapAllocator.h"
#include "bench/support/SceneBenchSupport.h"

namespace
{
constexpr int kResolution = 513;
constexpr float kHeightScale = 100.0f;
constexpr float kPixelError = 5.0f;
// Two triangles for each of the 512 x 512 cells between the 513 x 513 samples.
constexpr std::size_t kFullTriangles = 2u * 512 * 512;

// The terrain and a camera 2 m above its centre in a 320 x 480 window.
struct LodScene
{
    LodScene()
    {
        // The engine has to be running before the manager, terrain and camera objects below are
        // created.
        StartEngineWithScene();
        auto* manager = static_cast<RenderManager*>(CreateObjectOfClass<RenderManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(manager);
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, 320, 480));

        terrain = &MakeBenchTerrain(kResolution, kHeightScale);
        const Heightmap& heightmap = terrain->GetHeightmap();

        GameObject& gameObject = CreateGameObject("Camera", {"Transform", "Camera"});
        camera = gameObject.QueryComponent<Camera>();
        transform = gameObject.QueryComponent<Transform>();
        const float centre = heightmap.GetSize().x / 2;
        // Sample 513 / 2 = 256 lies at 256 m, because samples are 1 m apart, so the height is read
        // exactly under the camera's x and z.
        eye = Vector3f(centre, heightmap.GetHeight(kResolution / 2, kResolution / 2) + 2.0f, centre);
        transform->SetPosition(eye);
    }

    void Frame(TerrainRenderer& renderer)
    {
        // The steps depend on this order: patches are selected, then stitched to their neighbours,
        // and only then are their meshes built.
        renderer.RenderStep1(camera, 0, kPixelError, 1000.0f);
        renderer.RenderStep2();
        renderer.RenderStep3(camera, 0, false);
    }

    TerrainData* terrain = nullptr;
    Camera* camera = nullptr;
    Transform* transform = nullptr;
    Vector3f eye;
};

LodScene& Scene()
{
    // One scene serves all three benchmarks, and its camera transform is shared state that they
    // move. The two that render therefore set the camera position themselves before measuring.
    static LodScene scene;
    return scene;
}

std::size_t DrawnTriangles(const TerrainRenderer& renderer)
{
    std::size_t triangles = 0;
    // Counts only patches that are drawn and have a mesh. Their index lists are strips, where
    // repeated indices join pieces without covering any area: a, b, c, c, d, e has four index
    // triples but just two real triangles, abc and cde.
    for (const TerrainRenderer::Patch& patch : renderer.GetPatches())
        if (patch.state == TerrainRenderer::kDrawn && patch.mesh != nullptr)
            triangles += static_cast<std::size_t>(
                CountNonDegenerateStripTriangles(patch.mesh->GetSubMeshIndices(0), patch.mesh->GetSubMesh(0).indexCount));
    return triangles;
}

void BM_TerrainLodFirstFrame(benchmark::State& state)
{
    LodScene& scene = Scene();
    TerrainRenderer renderer(scene.terrain, Vector3f::zero, -1);
    // BM_TerrainLodNextFrame can leave the camera 1 m off, so the starting position is restored
    // here instead of relying on the order in which benchmarks run.
    scene.transform->SetPosition(scene.eye);
    for (auto _ : state)
    {
        state.PauseTiming();
        // Reloading before each frame makes every iteration a first frame; otherwise the second
        // one would find the patches already built. The reload itself is not timed.
        renderer.ReloadAll();
        state.ResumeTiming();
        scene.Frame(renderer);
    }
    // Read after the loop, so both counters describe the last frame rendered. The second is a
    // share of the full mesh: 52,429 drawn triangles would show as about 0.1.
    state.counters["triangles"] = static_cast<double>(DrawnTriangles(renderer));
    state.counters["of full mesh"] = static_cast<double>(DrawnTriangles(renderer)) / kFullTriangles;
    // An item is one whole frame here and one whole mesh in the baseline, so the ratio compares a
    // frame with a complete build.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainLodFirstFrame)->Unit(benchmark::kMillisecond);

void BM_TerrainLodNextFrame(benchmark::State& state)
{
    LodScene& scene = Scene();
    TerrainRenderer renderer(scene.terrain, Vector3f::zero, -1);
    scene.transform->SetPosition(scene.eye);
    // This untimed frame builds the initial patches, so the loop measures only frames that follow
    // another.
    scene.Frame(renderer);
    bool moved = false;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The offset alternates 1, 0, 1, 0 m. As the untimed frame was at offset 0, each timed
        // frame is exactly 1 m from the one before, and the camera never drifts away however many
        // iterations run.
        moved = !moved;
        scene.transform->SetPosition(scene.eye + Vector3f(moved ? 1.0f : 0.0f, 0, 0));
        state.ResumeTiming();
        scene.Frame(renderer);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_TerrainLodNextFrame)->Unit(benchmark::kMillisecond);

// One mesh of every sample: positions, normals by the heightmap's filter,
// uvs, and two triangles per cell.
void BM_FullTerrainMesh(benchmark::State& state)
{
    const Heightmap& heightmap = Scene().terrain->GetHeightmap();
    const Vector3f scale = heightmap.GetScale();
    const std::size_t vertices = static_cast<std::size_t>(kResolution) * kResolution;
    for (auto _ : state)
    {
        // The vertex arrays are created at full size and written by index, while the index array
        // is only reserved, for 3 * 524,288 = 1,572,864 entries, and then appended to.
        std::vector<Vector3f, PlatformHeapAllocator<Vector3f>> positions(vertices);
        std::vector<Vector3f, PlatformHeapAllocator<Vector3f>> normals(vertices);
        std::vector<Vector2f, PlatformHeapAllocator<Vector2f>> uvs(vertices);
        // Indices need 32 bits, as 513 * 513 = 263,169 vertices are more than 16 bits can address.
        std::vector<std::uint32_t, PlatformHeapAllocator<std::uint32_t>> indices;
        indices.reserve(3 * kFullTriangles);
        for (int x = 0; x < kResolution; ++x)
        {
            for (int y = 0; y < kResolution; ++y)
            {
                // Vertices are laid out x-major: sample (2, 3) is vertex 2 * 513 + 3 = 1,029. The
                // index loop below relies on the same layout.
                const std::size_t vertex = static_cast<std::size_t>(x) * kResolution + y;
                positions[vertex] = Vector3f(x * scale.x, heightmap.GetHeight(x, y), y * scale.z);
                normals[vertex] = heightmap.GetNormal(x, y);
                // Dividing by 512 rather than 513 makes the last sample land exactly on 1.
                uvs[vertex] = Vector2f(x / (kResolution - 1.0f), y / (kResolution - 1.0f));
            }
        }
        // Stops one sample short on each axis, since the last row and column have no cell beyond
        // them.
        for (std::uint32_t x = 0; x + 1 < kResolution; ++x)
        {
            for (std::uint32_t y = 0; y + 1 < kResolution; ++y)
            {
                const std::uint32_t corner = x * kResolution + y;
                // Both triangles share the diagonal from corner to the opposite sample and wind
                // the same way. The first cell gives 0, 1, 514 and 0, 514, 513.
                const std::uint32_t quad[6] = {corner, corner + 1, corner + kResolution + 1,
                                               corner, corner + kResolution + 1, corner + kResolution};
                indices.insert(indices.end(), quad, quad + 6);
            }
        }
        benchmark::DoNotOptimize(positions.data());
        benchmark::DoNotOptimize(normals.data());
        benchmark::DoNotOptimize(uvs.data());
        benchmark::DoNotOptimize(indices.data());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FullTerrainMesh)->Unit(benchmark::kMillisecond);

// RegisterBenchRatio returns true, so the && goes on to register the second pair. Both frame
// benchmarks are judged against the same full mesh.
const bool kRatiosRegistered = RegisterBenchRatio("BM_TerrainLodFirstFrame", "BM_FullTerrainMesh") &&
                               RegisterBenchRatio("BM_TerrainLodNextFrame", "BM_FullTerrainMesh");
} // namespace

// Culling and classifying 10,000 trees for a camera that sees a quarter of
// the terrain: through the tree renderer's partition, against a plain loop
// over every tree doing the same distance and frustum tests and the same
// classification (mesh trees nearest, at most the limit; the rest as quads).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Rotation.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Terrain/TreeRenderer.h"
#include "Runtime/Utilities/XorShiftRandom.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"
#include "bench/support/SceneBenchSupport.h"
#include "bench/terrain/BenchTerrain.h"

namespace
{
constexpr int kTrees = 10000;
constexpr float kBillboardDistance = 100.0f;
constexpr float kTreeDistance = 1000.0f;
// The fade band is added to the billboard distance, so trees count as mesh candidates up to 100 +
// 20 = 120 m.
constexpr float kCrossFade = 20.0f;
constexpr int kFullTreeLimit = 200;

// A 512 m terrain with 10,000 trees of one 4 x 6 m prototype, and a camera at
// its centre looking along +x with a square 90-degree view: a quarter of it.
struct TreeScene
{
    TreeScene()
    {
        StartEngineWithScene();
        auto* manager = static_cast<RenderManager*>(CreateObjectOfClass<RenderManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(manager);
        SetGlobalManager(kRenderManagerSlot, manager);
        // A square window gives the 90-degree field of view the same angle horizontally as
        // vertically, which is what makes the camera see a quarter of the terrain.
        manager->SetWindowRect(Rectf(0, 0, 480, 480));
        terrain = &MakeBenchTerrain(513, 50.0f);

        GameObject& prefab = CreateGameObject("Tree", {"Transform", "MeshFilter", "MeshRenderer"});
        auto* mesh = static_cast<Mesh*>(CreateObjectOfClass<Mesh>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(mesh);
        mesh->Reset();
        // A single triangle is enough because its corners span the box from (-2, 0, -2) to (2, 6,
        // 2), giving the prototype its 4 x 6 m bounds. The benchmarks cull trees and do not draw
        // them.
        const Vector3f corners[] = {{-2, 0, -2}, {2, 6, 2}, {-2, 6, 2}};
        const std::uint16_t triangle[] = {0, 1, 2};
        mesh->SetVertices(corners, 3);
        mesh->SetSubMeshCount(1);
        mesh->SetTriangles(triangle, 3, 0, kTriangles16Bit);
        prefab.QueryComponent<MeshFilter>()->SetSharedMesh(mesh);
        auto* renderer = static_cast<Renderer*>(prefab.QueryComponent(Renderer::kClassID));
        renderer->SetMaterial(Material::CreateWithShaderText("Shader \"Bench/Tree\" { SubShader { Pass { } } }", 0), 0);

        TreeDatabase& trees = terrain->GetTreeDatabase();
        TreePrototype prototype;
        prototype.prefab = &prefab;
        trees.SetTreePrototypes({prototype});
        // The fixed seed scatters the same trees on every run. Positions are normalised to the
        // terrain, so x = 0.25 lies 128 m along the 512 m side.
        XorShiftRandom random(7);
        for (int i = 0; i < kTrees; ++i)
        {
            TreeInstance tree;
            tree.position = Vector3f(random.NextUnit(), 0.5f, random.NextUnit());
            tree.widthScale = random.FloatBetween(0.8f, 1.2f);
            tree.heightScale = random.FloatBetween(0.8f, 1.2f);
            trees.GetInstances().push_back(tree);
        }

        GameObject& eye = CreateGameObject("Camera", {"Transform", "Camera"});
        camera = eye.QueryComponent<Camera>();
        camera->SetFieldOfView(90.0f);
        cameraPosition = Vector3f(256, 40, 256);
        eye.QueryComponent<Transform>()->SetPosition(cameraPosition);
        // A quarter turn about y, in radians, swings the view from +z to +x.
        eye.QueryComponent<Transform>()->SetLocalRotation(EulerToQuaternion(Vector3f(0, 1.5707964f, 0)));
        // The planes are copied out of the camera, so this must follow the field of view, position
        // and rotation settings. A later change to the camera would not reach them.
        ExtractProjectionPlanes(camera->GetViewProjectionMatrix(), planes);
    }

    TerrainData* terrain = nullptr;
    Camera* camera = nullptr;
    Vector3f cameraPosition;
    Plane planes[6];
};

TreeScene& Scene()
{
    static TreeScene scene;
    return scene;
}

float HorizontalSqrDistance(const Vector3f& a, const Vector3f& b)
{
    // Height is left out, so distances are measured along the ground. The result stays squared to
    // save a square root, and callers must compare it with squared limits: offsets of 3 and 4 m
    // give 25.
    return (a.x - b.x) * (a.x - b.x) + (a.z - b.z) * (a.z - b.z);
}

void BM_TreeCullThroughPartition(benchmark::State& state)
{
    TreeScene& scene = Scene();
    TreeRenderer renderer(scene.terrain->GetTreeDatabase(), Vector3f::zero, -1);
    renderer.SetDistances(kBillboardDistance, kTreeDistance, kCrossFade, true);
    std::vector<TreeInstance> scattered;
    // The first frame builds the far leaves' meshes; later frames keep them.
    renderer.CullTrees(scene.cameraPosition, scene.planes, kFullTreeLimit, scattered);
    for (auto _ : state)
    {
        renderer.CullTrees(scene.cameraPosition, scene.planes, kFullTreeLimit, scattered);
        benchmark::DoNotOptimize(scattered.data());
    }
    // These counters describe the last cull. Whole leaves are counted as nodes, not as trees, so
    // the figures here need not add up to those of the plain loop.
    state.counters["mesh trees"] = static_cast<double>(renderer.GetFullTrees().size());
    state.counters["quads"] = static_cast<double>(scattered.size());
    state.counters["whole leaves"] = static_cast<double>(renderer.GetVisibleBillboardNodes().size());
    // All 10,000 trees count as items, visible or not, and the plain loop reports the same number.
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_TreeCullThroughPartition)->Unit(benchmark::kMicrosecond);

void BM_PlainTreeCullLoop(benchmark::State& state)
{
    TreeScene& scene = Scene();
    TreeDatabase& trees = scene.terrain->GetTreeDatabase();
    TreePlacement placement;
    const Heightmap& heightmap = scene.terrain->GetHeightmap();
    placement.terrainSize = Vector3f(512, heightmap.GetScale().y, 512);
    placement.records = &trees.GetPrototypes();
    // Limits are squared once to match HorizontalSqrDistance: 1,000,000 for the tree distance and
    // 120 * 120 = 14,400 for the end of the cross fade.
    const float sqrTreeDistance = kTreeDistance * kTreeDistance;
    const float sqrCrossFadeEnd = (kBillboardDistance + kCrossFade) * (kBillboardDistance + kCrossFade);
    // Both lists live outside the loop, and clear() keeps their capacity, so later iterations
    // reuse the memory instead of allocating it again.
    std::vector<TreeInstance, PlatformHeapAllocator<TreeInstance>> full;
    std::vector<TreeInstance, PlatformHeapAllocator<TreeInstance>> far;
    const auto farthestFirst = [](const TreeInstance& a, const TreeInstance& b) {
        // renderData holds the bits of a float distance, so it has to be turned back into a float
        // before comparing. The larger distance sorts first.
        return std::bit_cast<float>(a.renderData) > std::bit_cast<float>(b.renderData);
    };
    for (auto _ : state)
    {
        full.clear();
        far.clear();
        // Each tree is taken by value because renderData is overwritten below; a reference would
        // alter the database that the other benchmark uses too.
        for (TreeInstance tree : trees.GetInstances())
        {
            // The record check comes first, so WorldBox is not called for a tree without a record.
            if (!placement.HasRecord(tree) || !IntersectAABBFrustum(placement.WorldBox(tree), scene.planes))
                continue;
            const float sqrDistance = HorizontalSqrDistance(placement.WorldPosition(tree), scene.cameraPosition);
            tree.renderData = std::bit_cast<std::uint32_t>(sqrDistance);
            // A tree 110 m away has 12,100 and becomes a mesh candidate; one at 130 m has 16,900
            // and becomes a quad. The far limit drops nothing in this scene, since even a corner
            // of the terrain is only about 362 m from the camera.
            if (sqrDistance < sqrCrossFadeEnd)
                full.push_back(tree);
            else if (sqrDistance < sqrTreeDistance)
                far.push_back(tree);
        }
        // Sorting farthest first puts the nearest trees at the end, so the surplus over the limit
        // is at the front.
        std::sort(full.begin(), full.end(), farthestFirst);
        if (full.size() > static_cast<std::size_t>(kFullTreeLimit))
        {
            // With 260 candidates firstKept points at index 60: the 60 farthest become quads and
            // the nearest 200 stay meshes. They must be copied to far before the erase, which
            // removes them and invalidates the iterator.
            const auto firstKept = full.end() - kFullTreeLimit;
            far.insert(far.end(), full.begin(), firstKept);
            full.erase(full.begin(), firstKept);
        }
        // This sort has to wait until the surplus has been appended, as those nearer trees must be
        // merged into the same farthest-first order.
        std::sort(far.begin(), far.end(), farthestFirst);
        benchmark::DoNotOptimize(far.data());
    }
    // The lists are cleared at the start of an iteration, not at its end, so they still hold the
    // last result here.
    state.counters["mesh trees"] = static_cast<double>(full.size());
    state.counters["quads"] = static_cast<double>(far.size());
    state.SetItemsProcessed(state.iterations() * kTrees);
}
BENCHMARK(BM_PlainTreeCullLoop)->Unit(benchmark::kMicrosecond);

// Pairs the two by name, so the strings have to follow any renaming of the functions above.
const bool kRatiosRegistered = RegisterBenchRatio("BM_TreeCullThroughPartition", "BM_PlainTreeCullLoop");
} // namespace

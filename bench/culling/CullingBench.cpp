/*
 * Compares the engine's scene culling with a plain loop over a flat array of boxes. Both sides
 * take their positions from the same seeded generator and their planes from the same view, so
 * equal counts mean equal input. A scene fixture creates the renderers before timing and destroys
 * them afterwards. A heavier variant adds LOD groups, moving objects and baked occlusion data, and
 * is measured against the same plain loop.
 */
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/SceneBenchSupport.h"

#include "External/occlusionkit/Baker.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
// The view: x and y in [-100, 100], z in [0, 1000]; plane 5 is the far plane.
CullingParameters MakeView()
{
    CullingParameters parameters;
    // Normals point into the view, and a point is inside when dot(normal, point) + distance is not
    // negative. At x = -100 the first plane gives -100 + 100 = 0, exactly on the border.
    const Plane planes[6] = {{Vector3f(1, 0, 0), 100}, {Vector3f(-1, 0, 0), 100}, {Vector3f(0, 1, 0), 100},
                             {Vector3f(0, -1, 0), 100}, {Vector3f(0, 0, 1), 0},    {Vector3f(0, 0, -1), 1000}};
    std::copy(planes, planes + 6, parameters.cullingPlanes);
    // Accepts every layer but 31.
    parameters.cullingMask = ~(1u << 31);
    parameters.lodPosition = Vector3f(0, 0, -1);
    parameters.position = Vector3f(0, 0, -1);
    Matrix4x4f worldToClip;
    worldToClip.SetOrtho(-100, 100, -100, 100, -1000, 1000);
    parameters.worldToClip = worldToClip;
    return parameters;
}

// Half of the positions lie in view, half behind it.
std::vector<Vector3f> RandomPositions(int count)
{
    // The fixed seed makes each call with the same count return the same positions, which both
    // sides of the comparison rely on. Even indices lie in view and odd ones behind it.
    std::mt19937 random(7);
    std::uniform_real_distribution<float> across(-90.0f, 90.0f);
    std::uniform_real_distribution<float> depth(10.0f, 990.0f);
    std::vector<Vector3f> positions;
    for (int i = 0; i < count; ++i)
        positions.push_back(Vector3f(across(random), across(random), i % 2 == 0 ? depth(random) : -depth(random)));
    return positions;
}

// count box renderers at those positions, registered in the scene; destroyed with it.
class RendererField
{
public:
    explicit RendererField(const std::vector<Vector3f>& positions)
    {
        StartEngineWithScene();
        for (const Vector3f& position : positions)
        {
            GameObject& gameObject = CreateGameObject("box", {"Transform", "BoxRenderer"});
            gameObject.QueryComponent<Transform>()->SetLocalPosition(position);
            objects.push_back(&gameObject);
        }
        UpdateAllRenderers();
    }
    ~RendererField()
    {
        for (GameObject* gameObject : objects)
            DestroyObjectImmediately(gameObject);
        UpdateAllRenderers();
    }
    // objects[i] stands at positions[i]. The occlusion benchmark depends on this order when it
    // groups, bakes and moves them.
    std::vector<GameObject*> objects;
};

void BM_CullerCull(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    RendererField field(RandomPositions(count));
    VisibleNodes visible;
    Culler culler;
    for (auto _ : state)
    {
        visible.clear();
        CullingParameters parameters = MakeView();
        culler.Cull(parameters, nullptr, visible);
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
// The brute-force benchmark runs the same counts, so each size has a baseline of its own.
BENCHMARK(BM_CullerCull)->Arg(100)->Arg(496)->Arg(497)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// The same boxes in a flat array: six planes and the layer mask per box, the
// visible indices appended.
void BM_BruteForceCull(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    std::vector<AABB> boxes;
    std::vector<std::uint32_t> layers(count, 0);
    // The boxes only need shifting by the position, since the renderers are neither rotated nor
    // scaled.
    for (const Vector3f& position : RandomPositions(count))
        boxes.push_back(AABB(position + BoxRenderer::kLocalBounds.m_Center, BoxRenderer::kLocalBounds.m_Extent));
    const CullingParameters parameters = MakeView();
    std::vector<int> visible;
    // Room for every index, so push_back never reallocates inside the timed loop.
    visible.reserve(count);
    for (auto _ : state)
    {
        visible.clear();
        for (int i = 0; i < count; ++i)
        {
            // All layers are 0 and the mask includes bit 0, so every box goes on to the plane
            // test.
            if ((parameters.cullingMask & (1u << layers[i])) != 0 &&
                IntersectAABBPlanes(boxes[i], parameters.cullingPlanes, 6))
                visible.push_back(i);
        }
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_BruteForceCull)->Arg(100)->Arg(496)->Arg(497)->Arg(1000)->Arg(10000)->Arg(50000)->Unit(benchmark::kMicrosecond);

// 10,000 renderers in LOD groups of four (one per level), a tenth of them
// moved before each cull (untimed), with baked occlusion data whose view cell
// sees only the half of the world with x < 0.
void BM_CullerCullWithLODMovesAndOcclusion(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    const std::vector<Vector3f> positions = RandomPositions(count);
    RendererField field(positions);
    Mirun::Scene& scene = StartEngineWithScene();
    std::vector<GameObject*> groups;
    // Only complete groups of four are made; one to three leftover renderers would stay ungrouped.
    // With 10,000 there are 2,500 groups, the last starting at 9,996.
    for (int first = 0; first + 3 < count; first += 4)
    {
        GameObject& groupObject = CreateGameObject("group", {"Transform", "LODGroup"});
        groupObject.QueryComponent<Transform>()->SetLocalPosition(positions[first]);
        std::vector<LOD> levels(4);
        for (int level = 0; level < 4; ++level)
        {
            // The thresholds halve from level to level: 0.5, 0.25, 0.125 and 0.0625.
            levels[level].screenRelativeHeight = 0.5f / static_cast<float>(1 << level);
            levels[level].renderers = {{field.objects[first + level]->QueryComponent<BoxRenderer>()}};
        }
        groupObject.QueryComponent<LODGroup>()->SetLODs(levels);
        groups.push_back(&groupObject);
    }
    occlusionkit::BakeInput input;
    // The camera position set in the timed loop, (-50, 0, -1), lies inside this view cell. Moving
    // it outside would leave the baked visibility without a cell for it.
    input.viewCells = {occlusionkit::Box {{-100, -100, -10}, {0, 100, 1000}}};
    input.targetCells = {occlusionkit::Box {{-100, -100, -1000}, {0, 100, 1000}},
                         occlusionkit::Box {{0, -100, -1000}, {100, 100, 1000}}};
    Mirun::Scene::RendererArray statics;
    for (int i = 0; i < count / 2; ++i)
    {
        const Vector3f min = positions[i] + BoxRenderer::kLocalBounds.GetMin();
        const Vector3f max = positions[i] + BoxRenderer::kLocalBounds.GetMax();
        // The id i is also the renderer's index in statics, so both lists must be filled in the
        // same order.
        input.objects.push_back({occlusionkit::Box {{min.x, min.y, min.z}, {max.x, max.y, max.z}}, i});
        statics.push_back(field.objects[i]->QueryComponent<BoxRenderer>());
    }
    const std::vector<std::uint8_t> data = occlusionkit::Bake(input);
    scene.LoadPVSData(data.data(), data.size());
    scene.SetPVSObjectsArray(statics);
    scene.RebuildPVS();

    VisibleNodes visible;
    Culler culler;
    float step = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The offset climbs in steps of 0.1 to about 0.6 at most and then returns to 0, so it
        // differs from the previous round each time. It is added to the original position, so the
        // boxes do not drift away.
        step = step > 0.5f ? 0.0f : step + 0.1f;
        for (int i = 0; i < count; i += 10)
            field.objects[i]->QueryComponent<Transform>()->SetLocalPosition(positions[i] + Vector3f(step, 0, 0));
        state.ResumeTiming();
        visible.clear();
        CullingParameters parameters = MakeView();
        parameters.position = Vector3f(-50, 0, -1);
        parameters.useOcclusionCulling = true;
        culler.Cull(parameters, nullptr, visible);
        benchmark::DoNotOptimize(visible.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
    // The groups refer to renderers owned by field, so they go first; field destroys its objects
    // when the function returns.
    for (GameObject* groupObject : groups)
        DestroyObjectImmediately(groupObject);
    // The scene is shared with other benchmarks. Its occlusion data and renderer list are cleared
    // here, while the renderers still exist.
    scene.LoadPVSData(nullptr, 0);
    scene.SetPVSObjectsArray({});
    scene.RebuildPVS();
}
BENCHMARK(BM_CullerCullWithLODMovesAndOcclusion)->Arg(10000)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
const bool kCullRatio = RegisterBenchRatio("BM_CullerCull", "BM_BruteForceCull");
// The baseline does no LOD, movement or occlusion work, so this ratio shows the whole price of
// those features.
const bool kFullCullRatio = RegisterBenchRatio("BM_CullerCullWithLODMovesAndOcclusion", "BM_BruteForceCull");
} // namespace

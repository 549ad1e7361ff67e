/*
 * Measures how long it takes to set up forward lighting for 1,000 objects under 8 lights, against
 * ranking the same lights per object from plain arrays. LitField builds the engine side: settings
 * installed as a global manager, light objects, visible nodes and a culling view. Lights are
 * culled once before the timed loop and that result serves every iteration until culling is ended.
 * Both benchmarks draw their positions with the same seeds, so they work on identical layouts.
 */
#include <algorithm>
#include <cstdint>
#include <random>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/SceneBenchSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderLoops/ForwardLights.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
constexpr int kObjectCount = 1000;
constexpr int kLightCount = 8;
constexpr float kLightRange = 50.0f;

// The result depends only on the arguments, so equal seeds give both benchmarks equal points. C++
// leaves open which of the three draws becomes x, but both callers go through this one function
// and so agree.
std::vector<Vector3f> RandomPoints(int count, float spread, unsigned seed)
{
    std::mt19937 random(seed);
    std::uniform_real_distribution<float> across(-spread, spread);
    std::vector<Vector3f> points;
    for (int i = 0; i < count; ++i)
        points.push_back(Vector3f(across(random), across(random), across(random)));
    return points;
}

// 1,000 unit boxes near the origin, all within reach of 8 point lights of
// distinct intensities; a camera at (0, 0, -60) sees them all.
class LitField
{
public:
    LitField()
    {
        StartEngineWithScene();
        settings =
            static_cast<RenderSettings*>(CreateObjectOfClass<RenderSettings>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(settings);
        settings->Reset();
        SetGlobalManager(kRenderSettingsSlot, settings);
        const std::vector<Vector3f> lightPositions = RandomPoints(kLightCount, 15.0f, 3);
        for (int i = 0; i < kLightCount; ++i)
        {
            GameObject& gameObject = CreateGameObject("light", {"Transform", "Light"});
            gameObject.QueryComponent<Transform>()->SetPosition(lightPositions[i]);
            Light& light = *gameObject.QueryComponent<Light>();
            // No coordinate of a light and a box centre differs by more than 15 + 10 = 25, so they
            // are at most 25 x sqrt(3), about 43.3, apart. That is inside the range of 50, and no
            // light drops out for distance.
            light.SetRange(kLightRange);
            light.SetIntensity(1.0f + 0.25f * static_cast<float>(i));
            madeObjects.push_back(&gameObject);
        }
        // One renderer stands in for all 1,000 nodes; only their transforms and bounds differ.
        GameObject& holder = CreateGameObject("box", {"Transform", "BoxRenderer"});
        madeObjects.push_back(&holder);
        for (const Vector3f& position : RandomPoints(kObjectCount, 10.0f, 7))
        {
            VisibleNode node;
            node.renderer = holder.QueryComponent<BoxRenderer>();
            // The matrix is a pure translation, which is why the world box is the local box moved
            // without resizing and the inverse scale is 1.
            node.transformInfo.worldMatrix.SetTranslate(position);
            node.transformInfo.localAABB = AABB(Vector3f::zero, Vector3f(0.5f, 0.5f, 0.5f));
            node.transformInfo.worldAABB = AABB(position, Vector3f(0.5f, 0.5f, 0.5f));
            node.transformInfo.invScale = 1.0f;
            nodes.push_back(node);
        }

        view.eyePosition = Vector3f(0, 0, -60);
        view.viewDirection = Vector3f(0, 0, 1);
        view.farPlane = 1000.0f;
        Matrix4x4f worldToClip;
        // At 90 degrees the view is as wide to each side as it is deep. The nearest box faces are
        // 49.5 away and no box reaches beyond 10.5 sideways, so all are well inside.
        worldToClip.SetPerspective(90.0f, 1.0f, 0.3f, view.farPlane);
        Matrix4x4f worldToView;
        // The half turn maps world +z to view -z: the origin, 60 ahead of the eye, lands at z =
        // -60.
        worldToView.SetTRInverse(view.eyePosition, Quaternionf(0, 1, 0, 0));
        worldToClip.MultiplyInPlace(worldToView);
        // The planes are taken from projection times view, so they are in world space like the
        // nodes' bounds.
        ExtractProjectionPlanes(worldToClip, view.cullPlanes);
    }
    // The lights go first, while the settings that own the light manager still exist. The global
    // slot is then cleared before the settings are destroyed, so it never points at a dead object.
    ~LitField()
    {
        for (GameObject* gameObject : madeObjects)
            DestroyObjectImmediately(gameObject);
        SetGlobalManager(kRenderSettingsSlot, nullptr);
        DestroySingleObject(settings);
    }

    RenderSettings* settings;
    std::vector<GameObject*> madeObjects;
    std::vector<VisibleNode> nodes;
    LightCullingView view;
};

void BM_SetupForwardObjectLights(benchmark::State& state)
{
    LitField field;
    LightManager& manager = field.settings->GetLightManager();
    manager.CullLights(field.view);
    ForwardLightOptions options;
    options.pixelLightCount = 2;
    options.ambient = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    dynamic_array<std::uint8_t> lightData(kMemRenderer);
    dynamic_array<std::uint8_t> temp(kMemRenderer);
    for (auto _ : state)
    {
        // Emptied once per pass over all nodes, not per node, so the buffer does not grow from one
        // iteration to the next.
        lightData.clear();
        for (const VisibleNode& node : field.nodes)
            SetupForwardObjectLights(manager, node, options, lightData, temp);
        benchmark::DoNotOptimize(lightData.data());
    }
    // Has to run before field goes out of scope, since manager is a reference into its settings.
    manager.EndLightCulling();
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_SetupForwardObjectLights)->Unit(benchmark::kMicrosecond);

// The same importances from plain arrays (luminance × intensity, attenuated
// by the squared distance to each object's centre), each object's list sorted.
void BM_PlainLightImportanceSort(benchmark::State& state)
{
    struct PlainLight
    {
        Vector3f position;
        float brightness;
        float invRangeSq;
    };
    const std::vector<Vector3f> lightPositions = RandomPoints(kLightCount, 15.0f, 3);
    std::vector<PlainLight> lights;
    // Brightness is the intensity alone, which amounts to a luminance of 1.
    for (int i = 0; i < kLightCount; ++i)
        lights.push_back({lightPositions[i], 1.0f + 0.25f * static_cast<float>(i), 1.0f / (kLightRange * kLightRange)});
    const std::vector<Vector3f> centres = RandomPoints(kObjectCount, 10.0f, 7);
    struct Ranked
    {
        const PlainLight* light;
        float importance;
    };
    // Allocated once; all eight entries are rewritten for each object, so the order left by the
    // previous sort does not matter.
    std::vector<Ranked> ranked(kLightCount);
    for (auto _ : state)
    {
        for (const Vector3f& centre : centres)
        {
            for (int i = 0; i < kLightCount; ++i)
            {
                const float distanceSq = SqrMagnitude(centre - lights[i].position);
                // With range 50 the factor on the squared distance is 25 / 2500 = 0.01: a light 10
                // away keeps 1 / (1 + 1), half its brightness, and one 50 away keeps 1/26.
                ranked[i] = {&lights[i], lights[i].brightness / (1.0f + distanceSq * 25.0f * lights[i].invRangeSq)};
            }
            std::sort(ranked.begin(), ranked.end(),
                      [](const Ranked& a, const Ranked& b) { return a.importance > b.importance; });
            // Needed per object, because the next one overwrites the list.
            benchmark::DoNotOptimize(ranked.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
BENCHMARK(BM_PlainLightImportanceSort)->Unit(benchmark::kMicrosecond);

const bool kForwardLightsRatio = RegisterBenchRatio("BM_SetupForwardObjectLights", "BM_PlainLightImportanceSort");
} // namespace

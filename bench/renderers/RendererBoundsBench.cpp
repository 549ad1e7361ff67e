/*
 * Times moving ten thousand box renderers and refreshing their bounds through the engine, against
 * computing the same boxes with plain matrix arithmetic. Both benchmarks take their places from
 * one position function and shift them by a growing step while the timer is paused, so the timed
 * part is the update alone. The engine run creates its objects before the loop and destroys them
 * after it; the plain run needs no engine objects. The two are then registered as a pair by name.
 */
#include <cstdint>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/SceneBenchSupport.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"

namespace
{
constexpr int kRendererCount = 10000;
const AABB kLocalBounds = BoxRenderer::kLocalBounds;

Vector3f PositionOf(int index, float step)
{
    return Vector3f(static_cast<float>(index % 100) + step, 0.0f, static_cast<float>(index / 100));
}

// Every renderer's transform moves (untimed), then the timed pass brings the
// changed renderers into the scene and refreshes the moved nodes' bounds.
void BM_UpdateAndRefreshMovedRenderers(benchmark::State& state)
{
    Mirun::Scene& scene = StartEngineWithScene();
    std::vector<Transform*> transforms;
    for (int i = 0; i < kRendererCount; ++i)
    {
        GameObject& gameObject = CreateGameObject("box", {"Transform", "BoxRenderer"});
        transforms.push_back(gameObject.QueryComponent<Transform>());
        transforms.back()->SetLocalPosition(PositionOf(i, 0));
    }
    // An untimed first pass takes in the newly created renderers, so the first timed pass meets
    // moved ones only.
    UpdateAllRenderers();
    float step = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        // The step keeps growing, so each pass gives every object a place it did not have before.
        step += 0.25f;
        for (int i = 0; i < kRendererCount; ++i)
            transforms[i]->SetLocalPosition(PositionOf(i, step));
        state.ResumeTiming();
        UpdateAllRenderers();
        scene.RefreshDirtyBounds();
        benchmark::DoNotOptimize(scene.GetBounds(kRendererCount - 1));
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
    // The pointers in transforms dangle once this loop has run.
    for (Transform* transform : transforms)
        DestroyObjectImmediately(transform->GetGameObject());
    UpdateAllRenderers();
}
BENCHMARK(BM_UpdateAndRefreshMovedRenderers)->Unit(benchmark::kMicrosecond);

// The same world bounds from plain positions: each object's matrix and its
// local box carried through it, into a flat array.
void BM_PlainWorldBounds(benchmark::State& state)
{
    std::vector<Vector3f> positions(kRendererCount);
    std::vector<AABB> bounds(kRendererCount);
    const Quaternionf rotation(0, 0, 0, 1);
    float step = 0.0f;
    for (auto _ : state)
    {
        state.PauseTiming();
        step += 0.25f;
        for (int i = 0; i < kRendererCount; ++i)
            positions[i] = PositionOf(i, step);
        state.ResumeTiming();
        for (int i = 0; i < kRendererCount; ++i)
        {
            Matrix4x4f world;
            world.SetTRS(positions[i], rotation, Vector3f(1, 1, 1));
            bounds[i] = BoxTransformedByMatrix(kLocalBounds, world);
        }
        benchmark::DoNotOptimize(bounds.data());
    }
    state.SetItemsProcessed(state.iterations() * kRendererCount);
}
BENCHMARK(BM_PlainWorldBounds)->Unit(benchmark::kMicrosecond);
} // namespace

namespace
{
const bool kRatioRegistered = RegisterBenchRatio("BM_UpdateAndRefreshMovedRenderers", "BM_PlainWorldBounds");
} // namespace

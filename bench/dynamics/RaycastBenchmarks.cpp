// Closest-hit rays through the engine (layer mask, conversion into the
// engine's hit record) against btCollisionWorld::rayTest with a closest-hit
// callback, both into the shared pile after it settled for 300 steps.

#include <benchmark/benchmark.h>

#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Geometry/Ray.h"
#include "bench/dynamics/PhysicsPiles.h"
#include "bench/support/BenchRatios.h"

namespace
{
using namespace physics_bench;

constexpr int kSettleSteps = 300;
constexpr int kRays = 10000;
constexpr float kRayLength = 60.0f;

// Ray i: straight down from above the pile, spread over its footprint.
btVector3 RayStart(int i)
{
    return btVector3(float(i % 100) * 0.11f - 5.5f, 30, float(i / 100) * 0.11f - 5.5f);
}

void BM_EngineRaycast(benchmark::State& state)
{
    StartEngineWithPhysics();
    EnginePile pile;
    for (int step = 0; step < kSettleSteps; ++step)
        pile.Step();
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            const btVector3 from = RayStart(i);
            RaycastHit hit;
            hits += Raycast(Ray(Vector3f(from.x(), from.y(), from.z()), Vector3f(0, -1, 0)), kRayLength, hit, -1) ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}

void BM_BulletRaycast(benchmark::State& state)
{
    BulletPile pile;
    for (int step = 0; step < kSettleSteps; ++step)
        pile.world.stepSimulation(kStep, 0);
    for (auto _ : state)
    {
        int hits = 0;
        for (int i = 0; i < kRays; ++i)
        {
            const btVector3 from = RayStart(i);
            const btVector3 to = from + btVector3(0, -kRayLength, 0);
            btCollisionWorld::ClosestRayResultCallback callback(from, to);
            pile.world.rayTest(from, to, callback);
            hits += callback.hasHit() ? 1 : 0;
        }
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kRays);
}

const bool kPaired = RegisterBenchRatio("BM_EngineRaycast", "BM_BulletRaycast");
} // namespace

BENCHMARK(BM_EngineRaycast)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletRaycast)->Unit(benchmark::kMillisecond);

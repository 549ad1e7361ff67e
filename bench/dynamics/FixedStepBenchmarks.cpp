// The engine's fixed step against Bullet stepped directly, on the shared
// pile: 300 fixed steps of 0.02 s. The engine writes every awake body's pose
// back into its Transform; the baseline copies the 1,000 Bullet poses into a
// plain array after each step.

#include <benchmark/benchmark.h>

#include "bench/dynamics/PhysicsPiles.h"
#include "bench/support/BenchRatios.h"

namespace
{
using namespace physics_bench;

constexpr int kSteps = 300;

template <class Pile> void StepPile(benchmark::State& state)
{
    StartEngineWithPhysics();
    for (auto _ : state)
    {
        state.PauseTiming();
        auto pile = std::make_unique<Pile>();
        state.ResumeTiming();
        for (int step = 0; step < kSteps; ++step)
            pile->Step();
        state.PauseTiming();
        pile.reset();
        state.ResumeTiming();
    }
    state.SetItemsProcessed(state.iterations() * kSteps);
}

void BM_EngineFixedStep(benchmark::State& state) { StepPile<EnginePile>(state); }
void BM_BulletStepAndCopyPoses(benchmark::State& state) { StepPile<BulletPile>(state); }

const bool kPaired = RegisterBenchRatio("BM_EngineFixedStep", "BM_BulletStepAndCopyPoses");
} // namespace

BENCHMARK(BM_EngineFixedStep)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BulletStepAndCopyPoses)->Unit(benchmark::kMillisecond);

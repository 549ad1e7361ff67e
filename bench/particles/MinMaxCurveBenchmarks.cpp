#include "Runtime/Graphics/ParticleSystem/MinMaxCurve.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "bench/support/BenchRatios.h"

// Particles sample their curves once per particle and step at scattered
// normalized times. Both sides evaluate the same three-key curve at the same
// 10,000 (t, r) pairs: the min-max curve through its polynomial form, the
// baseline through the key curve's own cached evaluation.
namespace
{
constexpr int kPairs = 10000;

struct Pair
{
    float t;
    float r;
};

std::vector<Pair> MakePairs()
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<Pair> pairs(kPairs);
    for (Pair& pair : pairs)
        pair = Pair{unit(random), unit(random)};
    return pairs;
}

MinMaxCurve MakeThreeKeyCurve()
{
    Keyframe keys[3] = {Keyframe(0.0f, 0.0f), Keyframe(0.4f, 1.0f), Keyframe(1.0f, 0.25f)};
    keys[0].inSlope = keys[0].outSlope = 2.0f;
    keys[1].inSlope = keys[1].outSlope = -0.5f;
    MinMaxCurve curve;
    curve.GetMaxCurve().Assign(keys, keys + 3);
    curve.SetState(kMinMaxCurveCurve);
    return curve;
}

void BM_MinMaxCurveEvaluate(benchmark::State& state)
{
    const std::vector<Pair> pairs = MakePairs();
    const MinMaxCurve curve = MakeThreeKeyCurve();
    if (!curve.IsOptimized())
        state.SkipWithError("the curve has no polynomial form");
    for (auto _ : state)
        for (const Pair& pair : pairs)
            benchmark::DoNotOptimize(curve.Evaluate(pair.t, pair.r));
    state.SetItemsProcessed(state.iterations() * kPairs);
}

void BM_AnimationCurveEvaluate(benchmark::State& state)
{
    const std::vector<Pair> pairs = MakePairs();
    AnimationCurve curve = MakeThreeKeyCurve().GetMaxCurve();
    for (auto _ : state)
        for (const Pair& pair : pairs)
            benchmark::DoNotOptimize(curve.Evaluate(pair.t));
    state.SetItemsProcessed(state.iterations() * kPairs);
}

const bool kPaired = RegisterBenchRatio("BM_MinMaxCurveEvaluate", "BM_AnimationCurveEvaluate");
} // namespace

BENCHMARK(BM_MinMaxCurveEvaluate);
BENCHMARK(BM_AnimationCurveEvaluate);

/*
 * Measures curve evaluation against a bare Hermite calculation, for float and quaternion values
 * and for advancing and random times. Both benchmarks of a pair build their curves and frames from
 * the same fixed seeds, so they sample identical data at identical times. The ratios are tied to
 * the benchmarks purely by name, so the two lists at the end have to agree.
 */
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "bench/support/BenchRatios.h"

// The sampler's workload: many curves of 30 keys over one second, each
// sampled with EvaluateClamp once per frame. Advancing times step 1/60 s and
// wrap at the end, so the cache hits and a new segment starts every other
// frame; random times miss the cache. The baseline evaluates the same Hermite
// segments straight from the same keys, given the segment index: no search
// and no cache.
namespace
{
constexpr int kCurveCount = 10000;
constexpr int kKeysPerCurve = 30;
constexpr int kFrames = 600;

// The unnamed parameter only selects the overload, so that MakeCurves can ask for a value of type
// T.
float RandomValue(std::mt19937& random, float) { return std::uniform_real_distribution<float>(-1.0f, 1.0f)(random); }
Quaternionf RandomValue(std::mt19937& random, const Quaternionf&)
{
    std::uniform_real_distribution<float> component(-1.0f, 1.0f);
    return Quaternionf(component(random), component(random), component(random), component(random));
}

template <class T> std::vector<AnimationCurveTpl<T>> MakeCurves()
{
    std::mt19937 random(7);
    std::vector<AnimationCurveTpl<T>> curves(kCurveCount);
    std::vector<KeyframeTpl<T>> keys(kKeysPerCurve);
    for (AnimationCurveTpl<T>& curve : curves)
    {
        for (int i = 0; i < kKeysPerCurve; ++i)
        {
            // Dividing by 29 puts the first key at 0 and the last at exactly 1, which makes 29
            // equal segments.
            keys[i].time = static_cast<float>(i) / (kKeysPerCurve - 1);
            keys[i].value = RandomValue(random, T {});
            keys[i].inSlope = RandomValue(random, T {});
            // Equal slopes on both sides let the curve pass smoothly through each key.
            keys[i].outSlope = keys[i].inSlope;
        }
        curve.Assign(keys.data(), keys.data() + keys.size());
    }
    return curves;
}

enum SampleTimes
{
    kAdvancing,
    kRandom
};

struct Frame
{
    float time;
    int segment;
};

// Times through the key range with the segment each one lies in.
std::vector<Frame> MakeFrames(SampleTimes times)
{
    std::mt19937 random(11);
    std::uniform_real_distribution<float> anyTime(0.0f, 1.0f);
    std::vector<Frame> frames(kFrames);
    for (int i = 0; i < kFrames; ++i)
    {
        // Frame 60 wraps back to time 0, so 600 advancing frames make ten passes over the keys.
        const float time = times == kAdvancing ? std::fmod(static_cast<float>(i) / 60.0f, 1.0f) : anyTime(random);
        // Time 0.5 gives 14.5, hence segment 14, between keys 14 and 15. The cap at 28 covers a
        // time of 1.0, which would give 29 and leave PlainHermite reading a key past the end.
        const int segment = std::min(static_cast<int>(time * (kKeysPerCurve - 1)), kKeysPerCurve - 2);
        frames[i] = {time, segment};
    }
    return frames;
}

template <class T> T PlainHermite(const KeyframeTpl<T>* keys, int segment, float t)
{
    const KeyframeTpl<T>& lhs = keys[segment];
    const KeyframeTpl<T>& rhs = keys[segment + 1];
    const float dt = rhs.time - lhs.time;
    const float u = (t - lhs.time) / dt;
    // The keys store slopes per second while u runs from 0 to 1 across the segment, so the slopes
    // are scaled by its length: 0.5 per second over 1/29 s becomes about 0.017.
    return HermiteInterpolate(u, lhs.value, lhs.outSlope * dt, rhs.inSlope * dt, rhs.value);
}

template <class T, SampleTimes Times> void BM_EvaluateClamp(benchmark::State& state)
{
    std::vector<AnimationCurveTpl<T>> curves = MakeCurves<T>();
    const std::vector<Frame> frames = MakeFrames(Times);
    for (auto _ : state)
    {
        for (const Frame& frame : frames)
        {
            // All curves are sampled at one time before the next frame begins, so 9,999 other
            // curves are evaluated between two samples of the same one.
            for (AnimationCurveTpl<T>& curve : curves)
                benchmark::DoNotOptimize(curve.EvaluateClamp(frame.time));
        }
    }
    state.SetItemsProcessed(state.iterations() * kFrames * kCurveCount);
}

template <class T, SampleTimes Times> void BM_PlainHermite(benchmark::State& state)
{
    const std::vector<AnimationCurveTpl<T>> curves = MakeCurves<T>();
    const std::vector<Frame> frames = MakeFrames(Times);
    for (auto _ : state)
    {
        for (const Frame& frame : frames)
        {
            for (const AnimationCurveTpl<T>& curve : curves)
                benchmark::DoNotOptimize(PlainHermite(curve.GetArray().data(), frame.segment, frame.time));
        }
    }
    // One item is one curve sample, 6,000,000 per iteration, counted as in BM_EvaluateClamp so
    // that the rates compare directly.
    state.SetItemsProcessed(state.iterations() * kFrames * kCurveCount);
}
} // namespace

BENCHMARK_TEMPLATE(BM_EvaluateClamp, float, kAdvancing)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainHermite, float, kAdvancing)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EvaluateClamp, float, kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainHermite, float, kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EvaluateClamp, Quaternionf, kAdvancing)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainHermite, Quaternionf, kAdvancing)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_EvaluateClamp, Quaternionf, kRandom)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_PlainHermite, Quaternionf, kRandom)->Unit(benchmark::kMillisecond);
namespace
{
bool RegisterRatios()
{
    // These strings must match the template arguments as spelled in the BENCHMARK_TEMPLATE lines,
    // including the space after the comma.
    for (const char* times : {"<float, kAdvancing>", "<float, kRandom>", "<Quaternionf, kAdvancing>",
                              "<Quaternionf, kRandom>"})
        RegisterBenchRatio(std::string("BM_EvaluateClamp") + times, std::string("BM_PlainHermite") + times);
    return true;
}
// The constant exists for its initialiser, which registers the ratios during static
// initialisation.
const bool kRegistered = RegisterRatios();
} // namespace

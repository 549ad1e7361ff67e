/*
 * Times three pieces of vector and scalar arithmetic in C# and in C++: a damping step, a
 * normalize-cross-dot chain and a spherical interpolation. Managed versions run through
 * RunManagedLoop and native ones are written out here, with 1000 steps per iteration on both
 * sides. No internal calls are registered, so there are no empty baselines.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/VectorInterpolation.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kStepsPerLoop = 1000;

void RunManagedLoop(benchmark::State& state, const char* name)
{
    RunManagedCountLoop(state, StartedMonoManager().FindClassInAssemblies("MathLoops", ""), name, kStepsPerLoop);
}

// The managed damping step, written the same way.
float DampTowards(float current, float target, float& velocity, float smoothTime, float maxSpeed, float deltaTime)
{
    // The floor keeps the division below finite: a smoothTime of 0 gives an omega of 20000.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2.0f / smoothTime;
    const float x = omega * deltaTime;
    const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    const float savedTarget = target;
    const float maxChange = maxSpeed * smoothTime;
    change = change < -maxChange ? -maxChange : (change > maxChange ? maxChange : change);
    // Moves the working target to match the clamped change; savedTarget keeps the real one for the
    // overshoot test.
    target = current - change;
    const float temp = (velocity + omega * change) * deltaTime;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // True when the step passed the target from either side. Going from 0 to 10, an output of 10.2
    // makes both tests true; going from 12 to 10, an output of 9.8 makes both false. The result
    // then snaps to the target.
    if ((savedTarget - current > 0.0f) == (output > savedTarget))
    {
        output = savedTarget;
        velocity = (output - savedTarget) / deltaTime;
    }
    return output;
}

Vector3f NormalizeAboveThreshold(const Vector3f& v)
{
    const float length = Magnitude(v);
    // Very short vectors become zero rather than being divided by a length near zero.
    return length > 1e-5f ? v / length : Vector3f(0, 0, 0);
}

void BM_ManagedDamp(benchmark::State& state)
{
    RunManagedLoop(state, "Damp");
}

void BM_NativeDamp(benchmark::State& state)
{
    for (auto _ : state)
    {
        float position = 0.0f, velocity = 0.0f;
        for (int i = 0; i < kStepsPerLoop; ++i)
        {
            position = DampTowards(position, 10.0f, velocity, 0.3f, std::numeric_limits<float>::infinity(), 0.016f);
            benchmark::DoNotOptimize(position);
            // Starting again near the target keeps the loop doing real steps instead of resting at
            // 10. The velocity carries over.
            if (position > 9.9f)
                position = 0.0f;
        }
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}

void BM_ManagedNormalizeCrossDot(benchmark::State& state)
{
    RunManagedLoop(state, "NormalizeCrossDot");
}

void BM_NativeNormalizeCrossDot(benchmark::State& state)
{
    for (auto _ : state)
    {
        Vector3f a(1, 2, 3);
        const Vector3f b(-2, 0.5f, 1);
        float sum = 0.0f;
        for (int i = 0; i < kStepsPerLoop; ++i)
        {
            const Vector3f c = Cross(NormalizeAboveThreshold(a), b);
            sum += Dot(c, a);
            // Feeds the next step, so the steps form a chain. As c is perpendicular to b, a is
            // never shorter than b, about 2.29, and the zero case is not taken.
            a = c + b;
            benchmark::DoNotOptimize(a);
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}

void BM_ManagedSlerp(benchmark::State& state)
{
    RunManagedLoop(state, "Slerp");
}

void BM_NativeSlerp(benchmark::State& state)
{
    const Vector3f a(1, 0, 0);
    const Vector3f b(0, 2, 1);
    for (auto _ : state)
    {
        float sum = 0.0f;
        // The factor is 1/1024, so step 512 interpolates at 0.5 and the last step, 999, at about
        // 0.976.
        for (int i = 0; i < kStepsPerLoop; ++i)
            sum += SlerpVector(a, b, static_cast<float>(i & 1023) * 0.0009765625f).y;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kStepsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedDamp);
BENCHMARK(BM_NativeDamp);
BENCHMARK(BM_ManagedNormalizeCrossDot);
BENCHMARK(BM_NativeNormalizeCrossDot);
BENCHMARK(BM_ManagedSlerp);
BENCHMARK(BM_NativeSlerp);

const bool kDampRatioRegistered = RegisterBenchRatio("BM_ManagedDamp", "BM_NativeDamp");
const bool kVectorRatioRegistered = RegisterBenchRatio("BM_ManagedNormalizeCrossDot", "BM_NativeNormalizeCrossDot");
const bool kSlerpRatioRegistered = RegisterBenchRatio("BM_ManagedSlerp", "BM_NativeSlerp");

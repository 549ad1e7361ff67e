/*
 * Times a million height lookups at random points through Heightmap::GetInterpolatedHeight and
 * through a hand-written bilinear lookup. Both read one HeightScene, built on first use outside
 * the timed loops, which holds the heightmap, a flat copy of its raw samples and the list of
 * points. Each loop sums its heights and hands the sum to DoNotOptimize, so the lookups cannot be
 * discarded as unused. The pair is registered so that the time per lookup is compared.
 */
#include "Runtime/Graphics/Heightmap/Heightmap.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace
{
constexpr int kResolution = 513;
constexpr int kPoints = 1000000;
constexpr float kHeightScale = 100.0f;

// Rolling hills on a 513 x 513 heightmap, the same 16-bit samples copied out
// for the baseline, and 1,000,000 normalised points from a fixed seed.
struct HeightScene
{
    HeightScene() : heightmap(nullptr)
    {
        heightmap.SetResolution(kResolution);
        heightmap.SetSize(Vector3f(512, kHeightScale, 512));
        std::vector<float, PlatformHeapAllocator<float>> values(static_cast<std::size_t>(kResolution) * kResolution);
        for (int y = 0; y < kResolution; ++y)
            for (int x = 0; x < kResolution; ++x)
                values[static_cast<std::size_t>(y) * kResolution + x] =
                    0.5f + 0.25f * std::sin(x * 0.05f) * std::cos(y * 0.07f);
        heightmap.SetHeights(0, 0, kResolution, kResolution, values.data(), false);
        samples.assign(heightmap.GetRawHeights().begin(), heightmap.GetRawHeights().end());
        std::mt19937 random(92);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        // Coordinates are stored in pairs, point i at 2 * i and 2 * i + 1. Drawing them here keeps
        // the random generator out of the timings.
        points.resize(2 * kPoints);
        for (float& p : points)
            p = unit(random);
    }

    Heightmap heightmap;
    std::vector<std::int16_t, PlatformHeapAllocator<std::int16_t>> samples;
    std::vector<float, PlatformHeapAllocator<float>> points;
};

HeightScene& Scene()
{
    static HeightScene scene;
    return scene;
}

void BM_HeightmapGetInterpolatedHeight(benchmark::State& state)
{
    const HeightScene& scene = Scene();
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kPoints; ++i)
            sum += scene.heightmap.GetInterpolatedHeight(scene.points[2 * i], scene.points[2 * i + 1]);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_HeightmapGetInterpolatedHeight)->Unit(benchmark::kMillisecond);

// A plain bilinear lookup over the same samples (x-major), neighbours clamped.
void BM_PlainBilinearLookup(benchmark::State& state)
{
    const HeightScene& scene = Scene();
    const std::int16_t* samples = scene.samples.data();
    // Converts raw sample units to metres. It is applied once per point, after the interpolation.
    constexpr float kToWorld = kHeightScale / Heightmap::kMaxHeight;
    const auto at = [samples](int x, int y) {
        return static_cast<float>(samples[static_cast<std::size_t>(x) * kResolution + y]);
    };
    for (auto _ : state)
    {
        float sum = 0.0f;
        for (int i = 0; i < kPoints; ++i)
        {
            // Scales 0..1 to sample units: 0.3 becomes 153.6, so x = 153 and tx = 0.6.
            const float fx = scene.points[2 * i] * (kResolution - 1);
            const float fy = scene.points[2 * i + 1] * (kResolution - 1);
            const int x = static_cast<int>(fx);
            const int y = static_cast<int>(fy);
            // A coordinate of 1 gives x = 512, the last sample. Without the clamp its neighbour
            // would be 513, beyond the grid; with it both samples are the same and tx is 0.
            const int x1 = std::min(x + 1, kResolution - 1);
            const int y1 = std::min(y + 1, kResolution - 1);
            const float tx = fx - static_cast<float>(x);
            const float ty = fy - static_cast<float>(y);
            // Blends along x on the two neighbouring y lines, then between those two results along
            // y.
            const float near = at(x, y) + (at(x1, y) - at(x, y)) * tx;
            const float far = at(x, y1) + (at(x1, y1) - at(x, y1)) * tx;
            sum += (near + (far - near) * ty) * kToWorld;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kPoints);
}
BENCHMARK(BM_PlainBilinearLookup)->Unit(benchmark::kMillisecond);

const bool kRatiosRegistered = RegisterBenchRatio("BM_HeightmapGetInterpolatedHeight", "BM_PlainBilinearLookup");
} // namespace

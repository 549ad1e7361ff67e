/*
 * Times the building of a vertex strip for 3,000 halos against a bare loop that writes the same
 * vertices. Both benchmarks read one shared scene, built on first use and never changed. Before it
 * is timed, the bare loop's output is compared byte for byte with the strip builder's, so the
 * ratio is only reported for equal work.
 */
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"

#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Utilities/XorShiftRandom.h"

namespace
{
constexpr int kHaloCount = 3000;
constexpr int kVertexCount = kHaloCount * HaloManager::kVerticesPerHalo;

// 3,000 halos all in front of a turned and moved view, far enough away to be
// drawn in full colour, so every halo writes its 21 vertices.
struct HaloScene
{
    HaloScene()
    {
        // The half turn sends world +z to view -z. The nearest possible halo, at z = 10, ends up
        // at -(10 - 1) = -9, so all are in front.
        worldToCamera.SetTRInverse(Vector3f(3.0f, -2.0f, 1.0f), Quaternionf(0.0f, 1.0f, 0.0f, 0.0f));
        XorShiftRandom random(81);
        for (int i = 0; i < kHaloCount; ++i)
        {
            HaloEntry entry;
            entry.handle = i + 1;
            entry.size = random.FloatBetween(0.5f, 2.0f);
            entry.position = Vector3f(random.FloatBetween(-50.0f, 50.0f), random.FloatBetween(-50.0f, 50.0f),
                                      random.FloatBetween(10.0f, 200.0f));
            // The cast wraps every 256 halos: number 300 gets red 44. Alpha stays at 255.
            entry.color = ColorRGBA32(static_cast<std::uint8_t>(i), 200, 100, 255);
            halos.push_back(entry);
        }
    }
    std::vector<HaloEntry> halos;
    Matrix4x4f worldToCamera;
};

const HaloScene& Scene()
{
    static const HaloScene scene;
    return scene;
}

void BM_HaloStrip(benchmark::State& state)
{
    const HaloScene& scene = Scene();
    std::vector<HaloVertex> out(kVertexCount);
    for (auto _ : state)
    {
        // The mask has all bits set, so it excludes no layer.
        const int drawn = BuildHaloStrip(scene.halos.data(), kHaloCount, scene.worldToCamera, ~0u, out.data());
        benchmark::DoNotOptimize(drawn);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_HaloStrip)->Unit(benchmark::kMicrosecond);

// The same vertices written straight out: the view transform and the 21
// vertices of each halo, with no culling, fading or layer test.
void PlainHaloVertices(const HaloScene& scene, HaloVertex* out)
{
    // Each row is an x and y offset in halo sizes, then the texture coordinate, (offset + 1) / 2.
    // The first point is repeated as the ninth to close the ring.
    constexpr float kRing[9][4] = {{-1, 0, 0, 0.5f}, {-1, -1, 0, 0}, {0, -1, 0.5f, 0}, {1, -1, 1, 0}, {1, 0, 1, 0.5f},
                                   {1, 1, 1, 1},     {0, 1, 0.5f, 1}, {-1, 1, 0, 1},  {-1, 0, 0, 0.5f}};
    for (const HaloEntry& halo : scene.halos)
    {
        const Vector3f v = scene.worldToCamera.MultiplyPoint3(halo.position);
        const float s = halo.size;
        // Moved towards the viewer by a third of the size, which makes the halo a shallow cone:
        // size 2 lifts the centre by 0.666.
        const HaloVertex centre {Vector3f(v.x, v.y, v.z + 0.333f * s), halo.color, Vector2f(0.5f, 0.5f)};
        *out++ = centre;
        // A centre before each ring point turns the strip into a fan: ring, centre, ring is a
        // visible triangle and centre, ring, centre has no area. With the extra centres at both
        // ends, which join neighbouring halos by empty triangles, that is 1 + 9 x 2 + 2 = 21
        // vertices.
        for (const auto& point : kRing)
        {
            *out++ = centre;
            *out++ = HaloVertex {Vector3f(v.x + point[0] * s, v.y + point[1] * s, v.z), halo.color,
                                 Vector2f(point[2], point[3])};
        }
        *out++ = centre;
        *out++ = centre;
    }
}

void BM_PlainHaloVertexLoop(benchmark::State& state)
{
    const HaloScene& scene = Scene();
    std::vector<HaloVertex> out(kVertexCount);
    std::vector<HaloVertex> ours(kVertexCount);
    PlainHaloVertices(scene, out.data());
    BuildHaloStrip(scene.halos.data(), kHaloCount, scene.worldToCamera, ~0u, ours.data());
    // Exact equality means the float arithmetic above must keep the same results as
    // BuildHaloStrip, down to the last bit. A culled halo would also show up here, as its vertices
    // would be missing from ours.
    if (std::memcmp(out.data(), ours.data(), out.size() * sizeof(HaloVertex)) != 0)
    {
        state.SkipWithError("the plain loop does not write the halo strip's vertices");
        return;
    }
    for (auto _ : state)
    {
        PlainHaloVertices(scene, out.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kVertexCount);
}
BENCHMARK(BM_PlainHaloVertexLoop)->Unit(benchmark::kMicrosecond);

const bool kHaloRatio = RegisterBenchRatio("BM_HaloStrip", "BM_PlainHaloVertexLoop");
} // namespace

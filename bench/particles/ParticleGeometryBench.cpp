/*
 * Times the building of billboard vertices for one chunk in four ways: the engine's generator, a
 * hand-written loop, and the chunk writer with four workers and with none. All four share one
 * static fixture, read the same particle arrays and overwrite the same vertex buffer, so no result
 * carries over from one run to the next. The hand-written loop has to produce what the generator
 * produces, or the first ratio compares different work.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/Graphics/ParticleSystem/LifetimeModules.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Threads/JobScheduler.h"
#include "bench/support/BenchRatios.h"

// One billboard chunk of 5,333 rotated particles turned into 52-byte
// vertices. The baseline is a plain loop writing the same vertices from the
// same arrays (view transform, size clamp, rotation, corners, frame corners),
// so the ratio is what the renderer's per-mode dispatch and frame lookup cost.
// Then the same chunk written by jobs on four workers against no workers.
namespace
{
constexpr std::size_t kChunk = 5333;

// The input arrays and the output buffer of all the runs. The looks member points into colors and
// sizes, so those must not be resized after construction, and a copied fixture would still point
// at the original's arrays.
struct Fixture
{
    ParticleSystemParticles particles;
    std::vector<ColorRGBA32> colors;
    std::vector<float> sizes;
    ParticleSystemLooks looks;
    ParticleSystemRenderData data;
    std::vector<ParticleSystemVertex> vertices;

    Fixture()
    {
        static const bool engine = InitializeEngineNoGraphics();
        (void)engine;
        particles.ResizeParticles(kChunk);
        colors.assign(kChunk, ColorRGBA32(255, 200, 100, 255));
        sizes.resize(kChunk);
        for (std::size_t i = 0; i < kChunk; ++i)
        {
            particles.position[i] = Vector3f(static_cast<float>(i % 73), static_cast<float>(i % 31), -20.0f);
            // Angles run from 0 to 6.27 radians, just short of a full turn.
            particles.rotation[i] = static_cast<float>(i % 628) * 0.01f;
            sizes[i] = 0.5f + static_cast<float>(i % 7) * 0.1f;
        }
        looks = {colors.data(), sizes.data(), nullptr};
        // Moves the particles to x from -30 to 42, y from -15 to 15 and a view depth of z = -25.
        data.view.SetTranslate(Vector3f(-30.0f, -15.0f, -5.0f));
        data.localToWorld = Matrix4x4f::identity;
        data.farPlaneWidth = 200.0f;
        data.farClip = 1000.0f;
        vertices.resize(4 * kChunk);
    }
};

// Built on the first call, which each benchmark makes before its loop, so the set-up is not timed.
Fixture& Shared()
{
    static Fixture fixture;
    return fixture;
}

void BM_BillboardVertexGeneration(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        GenerateBillboardVertices({&f.data, &f.particles, &f.looks, 0, kChunk, f.vertices.data()});
        benchmark::DoNotOptimize(f.vertices.data());
        // Makes the compiler treat the written vertices as observed, so the stores cannot be
        // dropped or merged across iterations.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kChunk));
}
BENCHMARK(BM_BillboardVertexGeneration);

void BM_PlainBillboardLoop(benchmark::State& state)
{
    Fixture& f = Shared();
    const Matrix4x4f& m = f.data.view;
    // The largest allowed size per unit of view z. It is negative because z is negative in front
    // of the camera: with 200 / 1000 and z = -25 the limit becomes 5 * maxParticleSize.
    const float slope = -(f.data.farPlaneWidth * f.data.maxParticleSize) / f.data.farClip;
    for (auto _ : state)
    {
        ParticleSystemVertex* out = f.vertices.data();
        for (std::size_t i = 0; i < kChunk; ++i, out += 4)
        {
            const Vector3f p = m.MultiplyPoint3(f.particles.position[i]);
            // Halved because the corners lie h to either side of the centre.
            const float h = std::min(f.sizes[i], slope * p.z) * 0.5f;
            const float s = std::sin(f.particles.rotation[i]) * h;
            const float c = std::cos(f.particles.rotation[i]) * h;
            // Top left, top right, bottom right, bottom left at rotation 0, where s = 0 and c = h.
            // A quarter turn (s = h, c = 0) takes the first corner to the top right, so positive
            // angles turn clockwise with x right and y up.
            const Vector3f corners[4] = {
                Vector3f(p.x - c + s, p.y + s + c, p.z), Vector3f(p.x + c + s, p.y - s + c, p.z),
                Vector3f(p.x + c - s, p.y - s - c, p.z), Vector3f(p.x - c - s, p.y + s - c, p.z)};
            const Vector2f uv[4] = {Vector2f(0, 1), Vector2f(1, 1), Vector2f(1, 0), Vector2f(0, 0)};
            // The same corners as uv, one lower in y; they travel in the tangent's x and y.
            const Vector2f next[4] = {Vector2f(0, 0), Vector2f(1, 0), Vector2f(1, -1), Vector2f(0, -1)};
            for (int k = 0; k < 4; ++k)
            {
                out[k].position = corners[k];
                out[k].normal = Vector3f(0, 0, 1);
                out[k].color = f.colors[i];
                out[k].uv = uv[k];
                out[k].tangent = Vector4f(next[k].x, next[k].y, 0.0f, 0.0f);
            }
        }
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kChunk));
}
BENCHMARK(BM_PlainBillboardLoop);

// The scheduler is made before the loop, so starting its threads is not timed. The run without
// workers passes one as well, so both take the same call.
void RunChunk(benchmark::State& state, int workers)
{
    Fixture& f = Shared();
    JobScheduler scheduler(workers);
    for (auto _ : state)
    {
        WriteBillboardChunk(f.data, f.particles, f.looks, 0, kChunk, f.vertices.data(), &scheduler);
        benchmark::DoNotOptimize(f.vertices.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kChunk));
}

void BM_BillboardChunkFourWorkers(benchmark::State& state) { RunChunk(state, 4); }
// Real time, because the default CPU time of the main thread would leave out what the workers do.
BENCHMARK(BM_BillboardChunkFourWorkers)->UseRealTime();

void BM_BillboardChunkNoWorkers(benchmark::State& state) { RunChunk(state, 0); }
BENCHMARK(BM_BillboardChunkNoWorkers)->UseRealTime();

const bool kRatios = RegisterBenchRatio("BM_BillboardVertexGeneration", "BM_PlainBillboardLoop") &&
                     RegisterBenchRatio("BM_BillboardChunkFourWorkers", "BM_BillboardChunkNoWorkers");
} // namespace

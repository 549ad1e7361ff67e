/*
 * Measures what it costs a script to read 1,000 particles, from a particle system and from a
 * legacy emitter, against native code reading the same objects. BenchScene creates and fills both
 * objects on first use, and all the benchmarks here share them. The managed ones go through
 * RunManagedCountLoop, while the native ones copy into a buffer allocated before timing starts. A
 * further managed loop makes particle arrays, to show that share of the cost.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/LegacyParticle.h"
#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
// Sizes both the scene and the native read buffers, so a buffer has room for the particles written
// here.
constexpr int kParticleCount = 1000;
constexpr int kReadsPerLoop = 10;

struct Scene
{
    MonoClass* loops;
    ParticleSystem* system;
    ParticleEmitter* emitter;
};

// A stopped particle system and a legacy emitter, 1,000 live particles each.
const Scene& BenchScene()
{
    static const Scene scene = [] {
        MonoManager& manager = StartedMonoManager();
        GameObject& systemObject =
            CreateGameObjectWithHideFlags("particles", true, 0, {"Transform", "ParticleSystemRenderer", "ParticleSystem"});
        auto* system = systemObject.QueryComponent<ParticleSystem>();
        // The system is stopped before the records are written, so that the count under test is
        // the one set here and not the result of emission.
        system->Stop();
        std::vector<ParticleSystemParticle> records(kParticleCount);
        for (int i = 0; i < kParticleCount; ++i)
        {
            // Particle i sits at x = i, so the last one is at (999, 0, 0) and no two records are
            // equal.
            records[i].position = Vector3f(static_cast<float>(i), 0, 0);
            records[i].lifetime = records[i].startLifetime = 10.0f;
            records[i].size = 1.0f;
        }
        system->SetParticles(records.data(), records.size());

        GameObject& emitterObject =
            CreateGameObjectWithHideFlags("legacy particles", true, 0, {"Transform", "EllipsoidParticleEmitter"});
        auto* emitter = emitterObject.QueryComponent<ParticleEmitter>();
        std::vector<ScriptParticle> legacy(kParticleCount);
        for (int i = 0; i < kParticleCount; ++i)
        {
            legacy[i].position = Vector3f(static_cast<float>(i), 0, 0);
            legacy[i].energy = legacy[i].startEnergy = 10.0f;
            legacy[i].color = ColorRGBAf(1, 1, 1, 1);
        }
        emitter->WriteParticles(legacy.data(), legacy.size());
        return Scene{manager.FindClassInAssemblies("ParticleLoops", ""), system, emitter};
    }();
    return scene;
}

void BM_ManagedGetParticles(benchmark::State& state)
{
    const Scene& scene = BenchScene();
    // The wrapper is obtained while the arguments are evaluated, before RunManagedCountLoop is
    // entered, so that step is not part of the timed loop.
    RunManagedCountLoop(state, scene.loops, "GetParticles", kReadsPerLoop, {WrapNativeObject(scene.system)});
}

// The system's particle arrays copied into a preallocated buffer of records.
void BM_NativeCopyParticles(benchmark::State& state)
{
    const ParticleSystemParticles& particles = BenchScene().system->GetParticleBuffer();
    std::vector<ParticleSystemParticle> buffer(kParticleCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kReadsPerLoop; ++i)
        {
            // The copy writes as many records as the system reports, so that count must not exceed
            // kParticleCount, the size of the buffer.
            particles.CopyParticlesToRecords(buffer.data(), particles.GetParticleCount());
            // Exposing the pointer makes the compiler treat the buffer as used; otherwise it could
            // drop copies that nothing reads.
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    // One item is one read of the whole set, not one particle: 500 iterations count as 5,000
    // items.
    state.SetItemsProcessed(state.iterations() * kReadsPerLoop);
}

void BM_ManagedLegacyParticles(benchmark::State& state)
{
    const Scene& scene = BenchScene();
    RunManagedCountLoop(state, scene.loops, "ReadLegacyParticles", kReadsPerLoop, {WrapNativeObject(scene.emitter)});
}

void BM_ManagedNewParticleArray(benchmark::State& state)
{
    // Takes no object from the scene, only the script class. It belongs to no ratio and is read
    // beside the two managed loops.
    RunManagedCountLoop(state, BenchScene().loops, "NewParticleArray", kReadsPerLoop);
}

// The emitter's conversion of its particles into a preallocated buffer.
void BM_NativeLegacyParticles(benchmark::State& state)
{
    const ParticleEmitter& emitter = *BenchScene().emitter;
    std::vector<ScriptParticle> buffer(kParticleCount);
    for (auto _ : state)
    {
        for (int i = 0; i < kReadsPerLoop; ++i)
        {
            emitter.ReadParticles(buffer.data(), 0, static_cast<int>(emitter.GetParticleCount()));
            benchmark::DoNotOptimize(buffer.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kReadsPerLoop);
}

BENCHMARK(BM_ManagedGetParticles);
BENCHMARK(BM_NativeCopyParticles);
BENCHMARK(BM_ManagedLegacyParticles);
BENCHMARK(BM_NativeLegacyParticles);
BENCHMARK(BM_ManagedNewParticleArray);

// Both sides do kReadsPerLoop reads per iteration, so their times can be compared directly.
const bool kGetParticlesRatioRegistered = RegisterBenchRatio("BM_ManagedGetParticles", "BM_NativeCopyParticles");
const bool kLegacyParticlesRatioRegistered =
    RegisterBenchRatio("BM_ManagedLegacyParticles", "BM_NativeLegacyParticles");
} // namespace

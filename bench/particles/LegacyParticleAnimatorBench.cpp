/*
 * Times one animation step over a full set of legacy particles, once through the engine's emitter
 * and animator and once through a hand-written loop. Both benchmarks fetch the same static emitter
 * and first overwrite its particles with fresh records, because it keeps its state from one run to
 * the next. The engine side then calls UpdateEmitter, while the baseline takes the particles out
 * and integrates them itself. The settings given to the animator and the constants used in the
 * loop have to stay equal for the ratio to mean anything.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Particles/EllipsoidParticleEmitter.h"
#include "Runtime/Filters/Particles/ParticleAnimator.h"
#include "Runtime/Misc/EngineInitialization.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "bench/support/BenchRatios.h"

// One legacy emitter full to the cap, animated every frame with a colour
// ramp, damping, a force, a rotation axis and growth. The baseline is a plain
// loop over a copy of the same particles doing the same arithmetic, the
// generator's three draws per particle included, so the ratio is what the
// component path (emitter update, animator set-up, kill checks) costs on top.
namespace
{
constexpr float kDeltaTime = 0.001f;
constexpr float kDamping = 0.9f;
constexpr float kSizeGrow = 0.1f;
const Vector3f kForce(0.0f, -9.81f, 0.0f);
const Vector3f kAxis(0.0f, 0.5f, 0.0f);

std::vector<ScriptParticle> MakeRecords()
{
    std::vector<ScriptParticle> records(kMaxParticleCount, ScriptParticle {});
    for (std::size_t i = 0; i < records.size(); ++i)
    {
        ScriptParticle& record = records[i];
        // 97 and 89 are coprime, so an (x, z) pair comes back only after 97 * 89 = 8,633
        // particles.
        record.position = Vector3f(static_cast<float>(i % 97), 0.0f, static_cast<float>(i % 89));
        record.velocity = Vector3f(1.0f, 2.0f, 0.5f);
        record.size = 0.1f;
        // Long enough that nothing dies during the runs.
        record.energy = record.startEnergy = 1e9f;
        record.color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    }
    return records;
}

// The lambda runs on the first call only: it starts the engine, builds the object and copies the
// constants into the animator. Later calls return the same emitter, with whatever particles the
// last run left in it.
EllipsoidParticleEmitter& MakeAnimatedEmitter()
{
    static EllipsoidParticleEmitter* const emitter = [] {
        InitializeEngineNoGraphics();
        GameObject& gameObject = CreateGameObjectWithHideFlags(
            "particles", true, 0, {"Transform", "EllipsoidParticleEmitter", "ParticleAnimator"});
        ParticleAnimator& animator = *gameObject.QueryComponent<ParticleAnimator>();
        animator.damping = kDamping;
        animator.sizeGrow = kSizeGrow;
        animator.force = kForce;
        animator.worldRotationAxis = kAxis;
        EllipsoidParticleEmitter* made = gameObject.QueryComponent<EllipsoidParticleEmitter>();
        // With emission off, the particles are those WriteParticles puts in.
        made->SetEmit(false);
        return made;
    }();
    return *emitter;
}

void BM_LegacyEmitterAnimatorUpdate(benchmark::State& state)
{
    EllipsoidParticleEmitter& emitter = MakeAnimatedEmitter();
    const std::vector<ScriptParticle> records = MakeRecords();
    emitter.WriteParticles(records.data(), records.size());
    for (auto _ : state)
    {
        emitter.UpdateEmitter(kDeltaTime);
        benchmark::DoNotOptimize(emitter.GetParticles().data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(emitter.GetParticleCount()));
}

void BM_PlainParticleLoop(benchmark::State& state)
{
    EllipsoidParticleEmitter& emitter = MakeAnimatedEmitter();
    const std::vector<ScriptParticle> records = MakeRecords();
    emitter.WriteParticles(records.data(), records.size());
    ParticleArray particles = emitter.GetParticles();
    // Five colours make four segments, which is where the factor 4 in the loop comes from.
    const ColorRGBA32 ramp[5] = {ColorRGBA32(255, 255, 255, 10), ColorRGBA32(255, 255, 255, 180),
                                 ColorRGBA32(255, 255, 255, 255), ColorRGBA32(255, 255, 255, 180),
                                 ColorRGBA32(255, 255, 255, 10)};
    XorShiftRandom random(2);
    MinMaxAABB bounds;
    for (auto _ : state)
    {
        const Vector3f axis = kDeltaTime * kAxis;
        // Damping and growth are rates per second, so a step raises them to its length: 0.9^0.001
        // is about 0.999895, and 1,000 such steps give 0.9 again. Both powers are taken once per
        // frame, outside the particle loop.
        const float damping = std::pow(kDamping, kDeltaTime);
        const float growth = std::pow(1.0f + kSizeGrow, kDeltaTime);
        const Vector3f force = kDeltaTime * kForce;
        bounds.Init();
        for (Particle& particle : particles)
        {
            particle.energy -= kDeltaTime;
            // Maps the remaining energy to a place on the ramp. At full energy the quotient is 4,
            // and the clamp to 3.99999 gives k = 3 and a weight of 255, the last colour; without
            // it k would be 4 and ramp[k + 1] would read past the array. At half energy t is 2,
            // exactly ramp[2].
            const float t = std::min(particle.energy * 4.0f / particle.startEnergy, 4.0f - 0.00001f);
            const unsigned k = static_cast<unsigned>(t);
            particle.color = LerpColorRGBA32(ramp[k], ramp[k + 1],
                                             static_cast<unsigned>((t - static_cast<float>(k)) * 255.0f + 0.5f));
            particle.velocity = particle.velocity * damping + force;
            // A box of zero extent adds nothing to the velocity; the call is here for its cost.
            particle.velocity += random.RandomInBox(Vector3f::zero);
            // The order matters for equal arithmetic: the turn uses the velocity after damping and
            // force, and the position below uses the turned velocity.
            particle.velocity += Cross(axis, particle.velocity);
            particle.position += kDeltaTime * particle.velocity;
            particle.size *= growth;
            bounds.Encapsulate(particle.position);
            particle.rotation += kDeltaTime * particle.angularVelocity;
        }
        benchmark::DoNotOptimize(particles.data());
        benchmark::DoNotOptimize(bounds);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(particles.size()));
}

// Pairs the two by name, so it can stand before the BENCHMARK lines that register them.
const bool kPaired = RegisterBenchRatio("BM_LegacyEmitterAnimatorUpdate", "BM_PlainParticleLoop");
} // namespace

BENCHMARK(BM_LegacyEmitterAnimatorUpdate);
BENCHMARK(BM_PlainParticleLoop);

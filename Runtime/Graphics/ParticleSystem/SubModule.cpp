/*
 * Turns the state of living particles into events that tell sub-emitters how many particles to
 * emit, and where. UpdateBirth walks a particle range, works out each particle's age and hands it
 * to RecordSubEmitterEvent, which counts the emission and appends to the event list in the shared
 * state. The fractional count travels in an accumulator that UpdateBirth loads from and saves to
 * the particle.
 */
#include "Runtime/Graphics/ParticleSystem/SubModule.h"

#include <algorithm>

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemParticles.h"

ParticleSystem* SubModule::GetSystem(int slot) const { return subEmitters[slot].Resolve(); }

void SubModule::GetSystems(ParticleSystem* (&out)[kSubEmitterSlotCount]) const
{
    for (int slot = 0; slot < kSubEmitterSlotCount; ++slot)
        out[slot] = GetSystem(slot);
}

void SubModule::RemoveDuplicateSubEmitters(ParticleSystem* (&systems)[kSubEmitterSlotCount])
{
    // Clearing the earlier entry keeps the last one: A, B, A becomes null, B, A. Two empty slots
    // also match, which changes nothing.
    for (int earlier = 0; earlier < kSubEmitterSlotCount; ++earlier)
        for (int later = earlier + 1; later < kSubEmitterSlotCount; ++later)
            if (systems[earlier] == systems[later])
                systems[earlier] = nullptr;
}

void SubModule::UpdateBirth(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                            ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt)
{
    if (!state.hasSubEmitter[kSubEmitterBirth] || !particles.usesEmitAccumulator ||
        state.accumulatedTime > state.birthStartLifetime)
        return;
    // RecordSubEmitterEvent appends without checking capacity, so the loop stops when the list is
    // full. Particles not reached keep their accumulators unchanged.
    for (std::size_t i = from; i < to && state.eventCount < state.eventCapacity; ++i)
    {
        // Age at the start of the step, less the delay. With start lifetime 5, lifetime 4.5, dt
        // 0.1 and delay 0.3 it is 0.4 - 0.3 = 0.1. The clamp covers particles younger than one
        // step.
        const float age =
            std::max(particles.startLifetime[i] - particles.lifetime[i] - dt, 0.0f) - state.birthDelay;
        if (age < 0.0f || age >= state.birthDuration)
            continue;
        EmissionAccumulator accumulator{0.0f, particles.emitAccumulator[i]};
        RecordSubEmitterEvent(roState, state, particles, kSubEmitterBirth, i, age, dt, state.birthDuration,
                              accumulator);
        // Saved even when no event was recorded, so that low rates can add up over several steps.
        particles.emitAccumulator[i] = accumulator.fraction;
    }
}

void SubModule::RecordSubEmitterEvent(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                                      const ParticleSystemParticles& particles, int slot, std::size_t index,
                                      float time, float interval, float cycleLength,
                                      EmissionAccumulator& accumulator)
{
    Vector3f position = particles.position[index];
    Vector3f velocity = particles.velocity[index] + particles.animatedVelocity[index];
    // Particles that move with the transform are stored in emitter space, while events need world
    // space. The velocity is transformed as a vector, so it takes no translation.
    if (roState.moveWithTransform)
    {
        position = state.emitterMatrix.MultiplyPoint3(position);
        velocity = state.emitterMatrix.MultiplyVector3(velocity);
    }
    const EmissionCount count = state.subEmitterEmission[slot].CountParticles(accumulator, velocity, time,
                                                                              time + interval, interval, cycleLength);
    if (count.total == 0)
        return;
    state.events[state.eventCount++] = SubEmitterEvent{accumulator.spacing, accumulator.fraction, position, velocity,
                                                       slot, count.total, count.rateCount, interval, time, 0.0f};
}

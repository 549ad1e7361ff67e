#pragma once

#include <cstddef>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

class ParticleSystem;
struct ParticleSystemParticles;

// Names the systems that emit where this system's particles are born, die
// and hit planes. Inside the job it only records what they should emit, as
// events in world space; the systems are spawned into on the main thread.
class SubModule final : public ParticleSystemModule
{
public:
    DECLARE_PARTICLE_MODULE(SubModule)
    SubModule() : ParticleSystemModule(false) {}
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        TransferEnabled(transfer);
        transfer.Transfer(subEmitters[kSubEmitterBirth], "subEmitterBirth");
        transfer.Transfer(subEmitters[kSubEmitterDeath], "subEmitterDeath");
        transfer.Transfer(subEmitters[kSubEmitterCollision], "subEmitterCollision");
    }
    bool IsProcedural() const override { return false; }

    // Null when the slot is unset or its system is gone.
    ParticleSystem* GetSystem(int slot) const;
    void GetSystems(ParticleSystem* (&out)[kSubEmitterSlotCount]) const;
    // A system named by several slots is kept in the last of them only.
    static void RemoveDuplicateSubEmitters(ParticleSystem* (&systems)[kSubEmitterSlotCount]);

    // Every particle of [from, to) runs the birth system's emission over its
    // own age, its fractional count carried in its accumulator stream.
    static void UpdateBirth(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                            ParticleSystemParticles& particles, std::size_t from, std::size_t to, float dt);

    // Counts the slot system's emission over [time, time + interval] for
    // particle `index` (with the copy of its settings in `state`) and appends
    // an event when anything is to be born. The caller checks for room.
    static void RecordSubEmitterEvent(const ParticleSystemReadOnlyState& roState, ParticleSystemState& state,
                                      const ParticleSystemParticles& particles, int slot, std::size_t index,
                                      float time, float interval, float cycleLength,
                                      EmissionAccumulator& accumulator);

    PPtr<ParticleSystem> subEmitters[kSubEmitterSlotCount];
};

#pragma once

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemModule.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystemState.h"

class ParticleSystem;

// Names the systems that emit where this system's particles are born, die
// and hit planes.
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

    PPtr<ParticleSystem> subEmitters[kSubEmitterSlotCount];
};

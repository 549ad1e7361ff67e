#include "Runtime/Graphics/ParticleSystem/SubModule.h"

#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"

ParticleSystem* SubModule::GetSystem(int slot) const { return subEmitters[slot].Resolve(); }

void SubModule::GetSystems(ParticleSystem* (&out)[kSubEmitterSlotCount]) const
{
    for (int slot = 0; slot < kSubEmitterSlotCount; ++slot)
        out[slot] = GetSystem(slot);
}

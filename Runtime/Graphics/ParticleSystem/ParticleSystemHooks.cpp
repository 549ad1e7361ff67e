/*
 * Forwards the two update calls of the hook interface to the static updates of particle systems
 * and legacy emitters, through one file-local object that installing registers and removing
 * replaces with a null pointer.
 */
#include "Runtime/Graphics/ParticleSystem/ParticleSystemHooks.h"

#include "Runtime/Filters/Particles/ParticleEmitter.h"
#include "Runtime/Graphics/ParticleSystem/ParticleSystem.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/ParticleHooks.h"

namespace
{
class ParticleUpdate final : public ParticleHooks
{
public:
    void UpdateParticleSystems() override { ParticleSystem::UpdateAll(); }
    void UpdateParticleEmitters() override { ParticleEmitter::UpdateParticleEmitters(); }
};

ParticleUpdate gParticleUpdate;
} // namespace

void InstallParticleHooks() { InstalledHooks<ParticleHooks>::Install(&gParticleUpdate); }

void RemoveParticleHooks() { InstalledHooks<ParticleHooks>::Install(nullptr); }

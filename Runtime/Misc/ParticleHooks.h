#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// Particle systems and the legacy emitters, each advanced once per pass.
class ParticleHooks
{
public:
    virtual ~ParticleHooks() = default;
    virtual void UpdateParticleSystems() {}
    virtual void UpdateParticleEmitters() {}
};

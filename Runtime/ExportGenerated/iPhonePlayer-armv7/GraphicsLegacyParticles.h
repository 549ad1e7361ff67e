#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.ParticleEmitter,
// MirunEngine.ParticleAnimator and MirunEngine.ParticleRenderer.
std::span<const InternalCallRegistration> ParticleEmitterRegistrations();
std::span<const InternalCallRegistration> ParticleAnimatorRegistrations();
std::span<const InternalCallRegistration> ParticleRendererRegistrations();

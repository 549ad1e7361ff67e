#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Renderer and the
// components drawn alongside it.
std::span<const InternalCallRegistration> RendererRegistrations();
std::span<const InternalCallRegistration> SkinnedMeshRendererRegistrations();
std::span<const InternalCallRegistration> LineRendererRegistrations();
std::span<const InternalCallRegistration> TrailRendererRegistrations();
std::span<const InternalCallRegistration> ProjectorRegistrations();
std::span<const InternalCallRegistration> SkyboxRegistrations();
std::span<const InternalCallRegistration> LensFlareRegistrations();

#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.LightmapSettings and
// MirunEngine.LightProbes.
std::span<const InternalCallRegistration> LightmapSettingsRegistrations();
std::span<const InternalCallRegistration> LightProbesRegistrations();

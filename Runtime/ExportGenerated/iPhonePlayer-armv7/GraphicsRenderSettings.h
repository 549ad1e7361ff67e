#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.RenderSettings.
std::span<const InternalCallRegistration> RenderSettingsRegistrations();

#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.QualitySettings.
std::span<const InternalCallRegistration> QualitySettingsRegistrations();

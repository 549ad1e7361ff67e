#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Screen and
// MirunEngine.GeometryUtility.
std::span<const InternalCallRegistration> ScreenRegistrations();
std::span<const InternalCallRegistration> GeometryUtilityRegistrations();

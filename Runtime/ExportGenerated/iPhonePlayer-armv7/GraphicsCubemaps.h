#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Cubemap.
std::span<const InternalCallRegistration> CubemapRegistrations();

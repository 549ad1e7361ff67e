#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.OcclusionArea and
// MirunEngine.OcclusionPortal.
std::span<const InternalCallRegistration> OcclusionAreaRegistrations();
std::span<const InternalCallRegistration> OcclusionPortalRegistrations();

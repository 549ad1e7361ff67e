#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Mesh, MeshFilter and
// StaticBatchingUtility.
std::span<const InternalCallRegistration> MeshRegistrations();
std::span<const InternalCallRegistration> MeshFilterRegistrations();
std::span<const InternalCallRegistration> StaticBatchingUtilityRegistrations();

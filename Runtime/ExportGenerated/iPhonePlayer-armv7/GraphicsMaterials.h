#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Material.
std::span<const InternalCallRegistration> MaterialRegistrations();

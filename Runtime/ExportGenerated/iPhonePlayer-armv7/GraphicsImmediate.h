#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.GL.
std::span<const InternalCallRegistration> GLRegistrations();

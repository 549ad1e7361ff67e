#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Graphics.
std::span<const InternalCallRegistration> GraphicsRegistrations();

#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Texture2D.
std::span<const InternalCallRegistration> Texture2DRegistrations();

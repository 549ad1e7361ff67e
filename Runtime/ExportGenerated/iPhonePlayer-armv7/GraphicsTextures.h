#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Texture.
std::span<const InternalCallRegistration> TextureRegistrations();

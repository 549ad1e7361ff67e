#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.RenderTexture.
std::span<const InternalCallRegistration> RenderTextureRegistrations();

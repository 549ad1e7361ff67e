#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for MirunEngine.Shader.
std::span<const InternalCallRegistration> ShaderRegistrations();

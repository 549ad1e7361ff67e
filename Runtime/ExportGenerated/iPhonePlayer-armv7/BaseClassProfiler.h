#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The base-class unit's registrations for MirunEngine.Profiler.
std::span<const InternalCallRegistration> ProfilerRegistrations();

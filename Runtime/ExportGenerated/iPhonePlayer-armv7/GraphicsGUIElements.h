#pragma once

#include <span>

#include "Runtime/Mono/InternalCallRegistry.h"

// The graphics unit's registrations for the screen elements and their fonts.
std::span<const InternalCallRegistration> GUILayerRegistrations();
std::span<const InternalCallRegistration> GUIElementRegistrations();
std::span<const InternalCallRegistration> GUITextRegistrations();
std::span<const InternalCallRegistration> GUITextureRegistrations();
std::span<const InternalCallRegistration> FontRegistrations();
std::span<const InternalCallRegistration> TextMeshRegistrations();

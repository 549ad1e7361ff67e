#pragma once

#include <string>

#include "Runtime/Geometry/ColorRGBA.h"

namespace HandheldImpl
{
// Plays path over the whole screen with the player paused: a text with "://"
// is an address; a text beginning with '/' names a file from the top of the
// bundle, any other one a file in the bundle's "Data/Raw". Nothing plays for
// an empty path or while another movie plays. Always true.
bool PlayFullScreenMovie(const std::string& path, const ColorRGBA32& backgroundColor, int controlMode,
                         int scalingMode);
void Vibrate();
} // namespace HandheldImpl

// The player's answers to the engine's handheld hooks; installed with the host services.
void InstallPlayerHandheldHooks();
void UninstallPlayerHandheldHooks();

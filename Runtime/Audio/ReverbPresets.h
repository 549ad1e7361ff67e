#pragma once

#include "External/audiokit/Types.h"

// The kit's reverb presets: "off", then the 26 standard environments. Reverb
// zones and the reverb filter share them; index 27 is the user's own fields.
inline constexpr int kReverbPresetCount = 27;
inline constexpr int kReverbPresetOff = 0;
inline constexpr int kReverbPresetUser = 27;

// The preset's properties, or null for an index outside 0 to 26 (the user's own).
const audiokit::ReverbProperties* GetReverbPreset(int preset);

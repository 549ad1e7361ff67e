#pragma once
// The system's short sounds, and the vibration that plays like one. Nothing is
// heard or felt here: each sound played is recorded for tests and the host.

#include <cstdint>
#include <vector>

namespace media {

using SystemSoundID = std::uint32_t;
constexpr SystemSoundID kSystemSoundIDVibrate = 4095;

// Any thread.
void AudioServicesPlaySystemSound(SystemSoundID sound);
std::vector<SystemSoundID> playedSystemSounds();
void forgetPlayedSystemSounds();

}  // namespace media

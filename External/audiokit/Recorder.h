#pragma once
// Recording into open-user sounds, one block at a time alongside the mix.

#include "External/audiokit/KitState.h"

namespace audiokit {

Result startRecording(SystemCore& core, int driver, const std::shared_ptr<SoundState>& sound, bool loop);
// Copies one mixer block's worth of captured frames into every recording.
void recordBlock(SystemCore& core, int mixerFrames);

}  // namespace audiokit

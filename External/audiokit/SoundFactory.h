#pragma once
// Building a sound from what createSound was given: a file (or a range of
// one), memory, raw bytes, user PCM callbacks or user file callbacks.

#include "External/audiokit/KitState.h"

namespace audiokit {

Result buildSound(const char* nameOrData, std::uint32_t mode, const CreateSoundInfo* info,
                  std::shared_ptr<SoundState>& out);

}  // namespace audiokit

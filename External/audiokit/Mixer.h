#pragma once
// The software mixer: one block of the DSP buffer length at a time, each
// channel resampled into its group, groups through their DSP chains and
// volumes up to the output, the 3D reverb into the master group.

#include "External/audiokit/KitState.h"

namespace audiokit {

// Mixes one block into core.pending. The caller holds core.mutex.
void mixBlock(SystemCore& core);
// Hands out `frames` mixed frames, mixing blocks as needed.
void pullFrames(SystemCore& core, float* out, std::size_t frames);

// Ends a channel: it leaves the mix and its handle becomes invalid.
void endChannel(SystemCore& core, ChannelState& channel);
// Runs a group's DSP chain over its buffer, tail first.
void runChain(SystemCore& core, GroupState& group, int frames);

}  // namespace audiokit

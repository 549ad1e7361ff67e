#pragma once
// Keeping the group tree and DSP chains consistent as pieces move or go.

#include "External/audiokit/KitState.h"

namespace audiokit {

// True when `group` is `ancestor` or lies below it.
bool isWithin(const GroupState& group, const GroupState& ancestor);
// Takes a group out of its parent (or the top-level list).
void detachGroup(SystemCore& core, GroupState& group);
// Releases a group: its children and channels move to the master group, its
// units leave the chain.
void releaseGroup(SystemCore& core, GroupState& group);
// Takes a unit out of whichever chain holds it.
void removeFromChain(DspState& dsp);

}  // namespace audiokit

#pragma once
// A mixing bus: its channels and child groups are summed, run through its DSP
// chain and scaled by its volume on the way to its parent.

#include "External/audiokit/Handle.h"
#include "External/audiokit/Types.h"

namespace audiokit {

class DSP;

class ChannelGroup {
public:
    ChannelGroup() = default;
    explicit ChannelGroup(Handle handle) : handle_(handle) {}
    Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_.index != 0; }
    bool operator==(const ChannelGroup&) const = default;

    Result setVolume(float volume);
    Result getVolume(float* volume);
    // Makes `child` mix into this group.
    Result addGroup(ChannelGroup child);
    // The null group for a group that mixes straight into the output.
    Result getParentGroup(ChannelGroup* parent);
    // Inserts the unit at the head of the chain, nearest the output.
    Result addDSP(DSP dsp);
    Result getWaveData(float* out, int count, int channel);
    Result getSpectrum(float* out, int count, int channel, int window);
    // Children and channels move to the master group.
    Result release();

private:
    Handle handle_;
};

}  // namespace audiokit

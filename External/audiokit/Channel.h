#pragma once
// A playing instance of a sound or DSP unit. The handle turns invalid when
// the channel ends or is stopped, or its sound is released.

#include "External/audiokit/Handle.h"
#include "External/audiokit/Types.h"

namespace audiokit {

class ChannelGroup;
class Sound;

class Channel {
public:
    Channel() = default;
    explicit Channel(Handle handle) : handle_(handle) {}
    Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_.index != 0; }
    bool operator==(const Channel&) const = default;

    Result stop();
    Result isPlaying(bool* playing);
    Result setPaused(bool paused);
    Result getPaused(bool* paused);
    Result setVolume(float volume);
    Result getVolume(float* volume);
    Result setFrequency(float frequency);
    Result getFrequency(float* frequency);
    Result setPan(float pan);
    Result getPan(float* pan);
    Result setPriority(int priority);
    Result getPriority(int* priority);
    Result setMute(bool mute);
    Result getMute(bool* mute);
    // Only the loop and 2D/3D bits given change.
    Result setMode(std::uint32_t mode);
    Result getMode(std::uint32_t* mode);
    Result setPosition(unsigned position, TimeUnit unit);
    Result getPosition(unsigned* position, TimeUnit unit);
    // Type 1 starts the channel at that DSP-clock frame.
    Result setDelay(int type, unsigned high, unsigned low);
    Result getDelay(int type, unsigned* high, unsigned* low);
    Result set3DAttributes(const Vector* position, const Vector* velocity);
    Result get3DAttributes(Vector* position, Vector* velocity);
    Result set3DMinMaxDistance(float minDistance, float maxDistance);
    Result get3DMinMaxDistance(float* minDistance, float* maxDistance);
    Result set3DPanLevel(float level);
    Result set3DSpread(float degrees);
    Result set3DDopplerLevel(float level);
    Result setChannelGroup(ChannelGroup group);
    Result getChannelGroup(ChannelGroup* group);
    Result getCurrentSound(Sound* sound);
    Result setUserData(void* data);
    Result getUserData(void** data);
    Result getWaveData(float* out, int count, int channel);
    Result getSpectrum(float* out, int count, int channel, int window);

private:
    Handle handle_;
};

}  // namespace audiokit

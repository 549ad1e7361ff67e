#pragma once
// Audio data the kit can play: a decoded sample, a compressed sample, a
// stream, or samples the caller supplies through callbacks.

#include "External/audiokit/Handle.h"
#include "External/audiokit/Types.h"

namespace audiokit {

class Sound {
public:
    Sound() = default;
    explicit Sound(Handle handle) : handle_(handle) {}
    Handle handle() const { return handle_; }
    explicit operator bool() const { return handle_.index != 0; }
    bool operator==(const Sound&) const = default;

    // Only the loop and 2D/3D bits given change.
    Result setMode(std::uint32_t mode);
    Result getMode(std::uint32_t* mode);
    Result getFormat(int* type, int* format, int* channels, int* bits);
    Result setDefaults(float frequency, float volume, float pan, int priority);
    Result getDefaults(float* frequency, float* volume, float* pan, int* priority);
    Result getLength(unsigned* length, TimeUnit unit);
    Result getMemoryInfo(unsigned memoryBits, unsigned eventBits, unsigned* usedBytes);
    // Byte regions of the stored samples; a range past the end wraps into a
    // second region. Samples only.
    Result lock(unsigned offset, unsigned length, void** first, void** second, unsigned* firstLength,
                unsigned* secondLength);
    // Writes made through the regions take effect: the lengths are the bytes
    // from the start of each region the caller may have written. A caller
    // that only read passes 0 and the sound is left as it was.
    Result unlock(void* first, void* second, unsigned firstLength, unsigned secondLength);
    // These two and getFormat may be called from the sound's own callbacks.
    Result setUserData(void* data);
    Result getUserData(void** data);
    // Stops every channel playing it; returns once no callback of it runs.
    Result release();

private:
    Handle handle_;
};

}  // namespace audiokit

/*
 * Keeps recent audio in a ring of interleaved frames: record() writes at head_ and moves it on,
 * and latest() steps back from head_ to copy out one channel.
 */
#include "External/audiokit/WaveTap.h"

#include <algorithm>

namespace audiokit {

void WaveTap::record(const float* frames, std::size_t count, int channels) {
    if (channels != channels_) {
        // A new channel count changes the frame stride, so the ring restarts silent.
        channels_ = channels;
        ring_.assign(kFrames * static_cast<std::size_t>(channels), 0.0f);
        head_ = 0;
    }
    for (std::size_t f = 0; f < count; ++f) {
        std::copy_n(frames + f * channels, channels, ring_.begin() + static_cast<std::ptrdiff_t>(head_ * channels));
        head_ = (head_ + 1) % kFrames;
    }
}

bool WaveTap::latest(float* out, std::size_t count, int channel) const {
    if (channel < 0 || channel >= channels_ || count > kFrames) return false;
    // With head_ 10 and count 100, reading starts at slot 16294 and wraps.
    const std::size_t first = (head_ + kFrames - count) % kFrames;
    for (std::size_t i = 0; i < count; ++i)
        out[i] = ring_[((first + i) % kFrames) * static_cast<std::size_t>(channels_) + static_cast<std::size_t>(channel)];
    return true;
}

}  // namespace audiokit

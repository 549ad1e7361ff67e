/*
 * Converts a pulled producer to the device's rate by stepping a fractional read position through a
 * small buffer and blending the two frames around it. addInto() calls refill() whenever the
 * position runs out of frames, and mapChannels() adds each weighted frame into the mix.
 */
#include "External/audiokit/output/PullResampler.h"

#include <algorithm>

namespace audiokit {
namespace {
constexpr int kPullFrames = 512;
}

// The buffer begins with one silent frame and the position just past it, so the first addInto()
// pulls at once and starts exactly on the first pulled frame.
PullResampler::PullResampler(int sourceRate, int sourceChannels, int deviceRate, int deviceChannels,
                             PullCallback pull)
    : sourceChannels_(sourceChannels), deviceChannels_(deviceChannels),
      step_(static_cast<double>(sourceRate) / deviceRate), pull_(std::move(pull)),
      buffer_(static_cast<std::size_t>(kPullFrames + 1) * sourceChannels, 0.0f) {}

void PullResampler::refill() {
    const std::size_t last = frames_ - 1;
    std::copy_n(buffer_.begin() + static_cast<std::ptrdiff_t>(last * sourceChannels_), sourceChannels_,
                buffer_.begin());
    // Moves the position along with the carried frame: at 512.5 in 513 frames it becomes 0.5,
    // between the old last frame and the first new one.
    position_ -= static_cast<double>(last);
    std::fill(buffer_.begin() + sourceChannels_, buffer_.end(), 0.0f);
    pull_(buffer_.data() + sourceChannels_, kPullFrames);
    frames_ = kPullFrames + 1;
}

void PullResampler::mapChannels(const float* in, float* out, float gain) const {
    if (sourceChannels_ == deviceChannels_) {
        for (int c = 0; c < deviceChannels_; ++c) out[c] += gain * in[c];
    } else if (sourceChannels_ == 1) {
        for (int c = 0; c < deviceChannels_; ++c) out[c] += gain * in[0];
    } else if (deviceChannels_ == 1) {
        float sum = 0.0f;
        for (int c = 0; c < sourceChannels_; ++c) sum += in[c];
        out[0] += gain * sum / static_cast<float>(sourceChannels_);
    } else {
        // Between differing multichannel layouts, channels match by index; surplus source channels
        // are dropped and surplus device channels get nothing.
        for (int c = 0; c < std::min(sourceChannels_, deviceChannels_); ++c) out[c] += gain * in[c];
    }
}

void PullResampler::addInto(float* mix, int frames) {
    for (int f = 0; f < frames; ++f) {
        // Interpolation needs the frame after the read position too.
        while (static_cast<std::size_t>(position_) + 1 >= frames_) refill();
        const auto index = static_cast<std::size_t>(position_);
        const float frac = static_cast<float>(position_ - static_cast<double>(index));
        float* out = mix + static_cast<std::size_t>(f) * deviceChannels_;
        mapChannels(buffer_.data() + index * sourceChannels_, out, 1.0f - frac);
        if (frac != 0.0f) mapChannels(buffer_.data() + (index + 1) * sourceChannels_, out, frac);
        // From 22050 to 44100 Hz the step is 0.5, so every second output frame is an even blend of
        // two neighbours.
        position_ += step_;
    }
}

}  // namespace audiokit

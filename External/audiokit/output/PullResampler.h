#pragma once
// Turns a producer that is pulled at its own rate and channel count into
// frames at the device's: linear interpolation between neighbouring source
// frames, mono spread to every output channel, and more channels than the
// device has folded down by averaging.

#include <functional>
#include <vector>

namespace audiokit {

// Fills `frames` interleaved frames into `out`, which arrives zeroed, so a
// producer with nothing to say may leave it untouched.
using PullCallback = std::function<void(float* out, int frames)>;

class PullResampler {
public:
    PullResampler(int sourceRate, int sourceChannels, int deviceRate, int deviceChannels, PullCallback pull);

    // Adds `frames` device frames of this producer into `mix`.
    void addInto(float* mix, int frames);

private:
    void refill();
    void mapChannels(const float* in, float* out, float gain) const;

    const int sourceChannels_;
    const int deviceChannels_;
    const double step_;  // source frames per device frame
    PullCallback pull_;
    std::vector<float> buffer_;  // frame 0 is the last frame of the previous pull
    std::size_t frames_ = 1;     // frames in buffer_
    double position_ = 1.0;      // read position in buffer_ frames
};

}  // namespace audiokit

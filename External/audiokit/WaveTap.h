#pragma once
// The last frames that went through a channel or group, kept for wave data
// and frequency-bin requests.

#include <cstddef>
#include <vector>

namespace audiokit {

class WaveTap {
public:
    static constexpr std::size_t kFrames = 16384;

    void record(const float* frames, std::size_t count, int channels);
    // The last `count` samples of channel `channel`, oldest first; false when
    // the channel does not exist or more samples are asked than are kept.
    bool latest(float* out, std::size_t count, int channel) const;

private:
    int channels_ = 0;
    std::vector<float> ring_;
    std::size_t head_ = 0;
};

}  // namespace audiokit

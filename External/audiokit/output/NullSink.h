#pragma once
// The output device of a machine without a sound card, and of every test: it
// plays nothing, but keeps the last 60 seconds it was given so tests can hear
// what would have come out. Paced, it takes frames no faster than a real
// device would play them, so producers run at their true speed.

#include "External/audiokit/output/OutputDevice.h"

#include <chrono>
#include <cstdint>
#include <mutex>
#include <vector>

namespace audiokit {

class NullSink : public OutputDevice {
public:
    static constexpr int kKeptSeconds = 60;

    NullSink(int rate = 44100, int channels = 2, bool paced = true);

    std::string name() const override { return "null"; }
    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    bool write(const float* interleaved, int frames) override;

    // The last `frames` frames written (fewer when fewer were kept), oldest first.
    std::vector<float> recent(std::size_t frames) const;
    std::uint64_t framesWritten() const;

private:
    const int rate_;
    const int channels_;
    const bool paced_;
    mutable std::mutex mutex_;
    std::vector<float> ring_;  // kKeptSeconds of frames
    std::size_t head_ = 0;     // next frame slot to write
    std::uint64_t written_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace audiokit

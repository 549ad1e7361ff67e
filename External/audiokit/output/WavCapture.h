#pragma once
// A WAV file standing in for a microphone: its frames come out once, in order,
// then the source ends. Machines without a capture device and tests record
// from one.

#include "External/audiokit/output/OutputDevice.h"

#include <memory>
#include <string>
#include <vector>

namespace audiokit {

class WavCapture : public CaptureSource {
public:
    // Null, with the reason in `error`, when the file is not a readable WAV.
    static std::unique_ptr<WavCapture> open(const std::string& path, std::string* error = nullptr);
    WavCapture(int rate, int channels, std::vector<float> samples);

    int rate() const override { return rate_; }
    int channels() const override { return channels_; }
    int read(float* interleaved, int frames) override;

private:
    int rate_;
    int channels_;
    std::vector<float> samples_;
    std::size_t next_ = 0;  // next sample to hand out
};

// The microphone when a path is not given, else the WAV file at `wavPath`.
std::unique_ptr<CaptureSource> OpenCapture(const std::string& wavPath, int rate, int channels,
                                           std::string* error = nullptr);

}  // namespace audiokit

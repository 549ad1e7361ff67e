/*
 * Supplies captured audio from either a WAV file loaded whole into memory or an ALSA device,
 * chosen by whether a path is given.
 */
#include "External/audiokit/output/WavCapture.h"

#include "External/audiokit/output/AlsaPcm.h"
#include "External/audiokit/output/Wav.h"

#include <algorithm>

namespace audiokit {

std::unique_ptr<WavCapture> WavCapture::open(const std::string& path, std::string* error) {
    WavSamples wav = ReadWav(path);
    if (!wav.ok) {
        if (error) *error = wav.error;
        return nullptr;
    }
    return std::make_unique<WavCapture>(wav.rate, wav.channels, std::move(wav.samples));
}

WavCapture::WavCapture(int rate, int channels, std::vector<float> samples)
    : rate_(rate), channels_(channels), samples_(std::move(samples)) {}

int WavCapture::read(float* interleaved, int frames) {
    // next_ counts samples, so the rest is divided by the channel count: 10 stereo samples left
    // make 5 frames.
    const std::size_t left = (samples_.size() - next_) / channels_;
    // Clamping a negative request to 0 first keeps the unsigned cast from turning it into a huge
    // count.
    const std::size_t n = std::min<std::size_t>(left, static_cast<std::size_t>(std::max(frames, 0)));
    std::copy_n(samples_.begin() + static_cast<std::ptrdiff_t>(next_), n * channels_, interleaved);
    next_ += n * channels_;
    return static_cast<int>(n);
}

std::unique_ptr<CaptureSource> OpenCapture(const std::string& wavPath, int rate, int channels,
                                           std::string* error) {
    // rate and channels are not used on this path; the file's own format applies.
    if (!wavPath.empty()) return WavCapture::open(wavPath, error);
    auto device = OpenAlsaCapture(rate, channels);
    if (!device && error) *error = "no capture device";
    return device;
}

}  // namespace audiokit

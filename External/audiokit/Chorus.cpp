// Chorus: three modulated taps of one delay line, each a quarter cycle of the
// modulation behind the one before.

#include "External/audiokit/DelayLine.h"
#include "External/audiokit/Effect.h"
#include "External/audiokit/Types.h"

#include <cmath>
#include <numbers>

namespace audiokit {
namespace {

class Chorus : public Effect {
public:
    Chorus()
        : Effect({{0, 1, 0.5f}, {0, 1, 0.5f}, {0, 1, 0.5f}, {0, 1, 0.5f}, {0.1f, 100, 40}, {0, 20, 0.8f},
                  {0, 1, 0.03f}, {0, 1, 0}}) {}

    void process(float* frames, int count, int channels, int rate) override {
        using namespace dspparam;
        // Milliseconds become frames: a delay of 40 at 48000 Hz is 1920 frames.
        const float center = value(ChorusDelay) * rate / 1000.0f;
        const float depth = value(ChorusDepth);
        const float wet[3] = {value(ChorusWetMix1), value(ChorusWetMix2), value(ChorusWetMix3)};
        const double phaseStep = 2.0 * std::numbers::pi * value(ChorusRate) / rate;
        lines_.resize(static_cast<std::size_t>(channels));
        // At full depth a tap swings out to twice the center, and the spare frames leave room for
        // interpolation. A center of 1920 gives 3844 frames. A changed length clears the line, so
        // a new delay or rate drops what was still sounding.
        for (auto& line : lines_) line.resize(static_cast<std::size_t>(2.0f * center) + 4);
        for (int f = 0; f < count; ++f) {
            for (int c = 0; c < channels; ++c) {
                DelayLine& line = lines_[static_cast<std::size_t>(c)];
                float& x = frames[f * channels + c];
                float taps = 0.0f, out = value(ChorusDryMix) * x;
                for (int t = 0; t < 3; ++t) {
                    const double swing = std::sin(phase_ + t * std::numbers::pi / 2.0);
                    // The current input is pushed only after the taps are read, so the nearest
                    // sample to be had is 1 frame back. A center of 1920 with depth 0.03 swings
                    // between about 1862 and 1978.
                    const float delay = std::max(1.0f, center * (1.0f + depth * static_cast<float>(swing)));
                    const float tap = line.atFractional(delay);
                    taps += tap;
                    out += wet[t] * tap;
                }
                // Dividing by 3 feeds back the average of the taps, not their sum, so the loop
                // gain stays within the feedback value. This must come before `x` is overwritten,
                // since the line takes the dry input.
                line.push(x + value(ChorusFeedback) * taps / 3.0f);
                x = out;
            }
            // The phase moves once per frame, outside the channel loop, so all channels swing
            // together. Wrapping it keeps the sine's argument small however long the effect runs.
            phase_ = std::fmod(phase_ + phaseStep, 2.0 * std::numbers::pi);
        }
    }

private:
    std::vector<DelayLine> lines_;
    double phase_ = 0.0;
};

}  // namespace

std::unique_ptr<Effect> makeChorus() { return std::make_unique<Chorus>(); }

}  // namespace audiokit

// Echo: each channel's signal comes back after the delay at the wet level and
// again, scaled by the decay, every delay after that.

#include "External/audiokit/DelayLine.h"
#include "External/audiokit/Effect.h"
#include "External/audiokit/Types.h"

#include <cmath>

namespace audiokit {
namespace {

class Echo : public Effect {
public:
    Echo() : Effect({{10.0f, 5000.0f, 500.0f}, {0.0f, 1.0f, 0.5f}, {0.0f, 16.0f, 0.0f}, {0.0f, 1.0f, 1.0f},
                     {0.0f, 1.0f, 1.0f}}) {}

    void process(float* frames, int count, int channels, int rate) override {
        const auto delay = static_cast<std::size_t>(std::lround(value(dspparam::EchoDelay) * rate / 1000.0f));
        lines_.resize(static_cast<std::size_t>(channels));
        const float decay = value(dspparam::EchoDecay);
        const float dry = value(dspparam::EchoDryMix);
        const float wet = value(dspparam::EchoWetMix);
        for (int c = 0; c < channels; ++c) {
            DelayLine& line = lines_[static_cast<std::size_t>(c)];
            line.resize(delay);
            for (int f = 0; f < count; ++f) {
                float& x = frames[f * channels + c];
                const float delayed = line.at(delay);
                line.push(x + decay * delayed);
                x = dry * x + wet * delayed;
            }
        }
    }

private:
    std::vector<DelayLine> lines_;
};

class Distortion : public Effect {
public:
    Distortion() : Effect({{0.0f, 1.0f, 0.5f}}) {}

    void process(float* frames, int count, int channels, int) override {
        // A soft clipper whose knee sharpens with the level; level 0 passes the signal.
        const float level = std::min(value(dspparam::DistortionLevel), 0.999f);
        const float k = 2.0f * level / (1.0f - level);
        for (int i = 0; i < count * channels; ++i) frames[i] = (1.0f + k) * frames[i] / (1.0f + k * std::fabs(frames[i]));
    }
};

}  // namespace

std::unique_ptr<Effect> makeEcho() { return std::make_unique<Echo>(); }
std::unique_ptr<Effect> makeDistortion() { return std::make_unique<Distortion>(); }

}  // namespace audiokit

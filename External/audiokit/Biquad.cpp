// Low-pass and high-pass units: second-order sections with a cutoff and a
// resonance Q, one state per channel.

#include "External/audiokit/Effect.h"

#include <cmath>
#include <numbers>

namespace audiokit {
namespace {

// Filters interleaved samples in place, one channel at a time. Each channel's two delay values
// carry over between calls, so consecutive blocks join without a break.
class BiquadFilter : public Effect {
public:
    explicit BiquadFilter(bool highPass)
        : Effect({{10.0f, 22000.0f, 5000.0f}, {1.0f, 10.0f, 1.0f}}), highPass_(highPass) {}

    void process(float* frames, int count, int channels, int rate) override {
        // The coefficients depend on the sample rate, so they are worked out on the first block
        // and again whenever the rate changes.
        if (rate != rate_) {
            rate_ = rate;
            design();
        }
        // Existing channels keep their history; added ones start from silence.
        state_.resize(static_cast<std::size_t>(channels));
        for (int c = 0; c < channels; ++c) {
            State& s = state_[static_cast<std::size_t>(c)];
            for (int f = 0; f < count; ++f) {
                float& x = frames[f * channels + c];
                const double y = b0_ * x + s.z1;
                // z1 takes the old z2, so it must be updated first, and x is overwritten only
                // after both have used the input.
                s.z1 = b1_ * x - a1_ * y + s.z2;
                s.z2 = b2_ * x - a2_ * y;
                x = static_cast<float>(y);
            }
        }
    }

protected:
    void parametersChanged() override { design(); }

private:
    struct State {
        double z1 = 0, z2 = 0;
    };

    void design() {
        // A parameter set before the first block waits here until process() supplies a rate.
        if (rate_ <= 0) return;
        // A cutoff at or past Nyquist would fold the filter over; keep it just below.
        const double cutoff = std::min<double>(value(0), 0.49 * rate_);
        const double w = 2.0 * std::numbers::pi * cutoff / rate_;
        const double alpha = std::sin(w) / (2.0 * value(1));
        const double cosw = std::cos(w);
        const double a0 = 1.0 + alpha;
        // This scaling gives the low-pass unity gain at 0 Hz; the high-pass terms sum to zero
        // there.
        const double edge = highPass_ ? (1.0 + cosw) / 2.0 : (1.0 - cosw) / 2.0;
        b0_ = edge / a0;
        b1_ = (highPass_ ? -2.0 * edge : 2.0 * edge) / a0;
        b2_ = edge / a0;
        a1_ = -2.0 * cosw / a0;
        a2_ = (1.0 - alpha) / a0;
    }

    const bool highPass_;
    int rate_ = 0;
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    std::vector<State> state_;
};

}  // namespace

std::unique_ptr<Effect> makeLowPass() { return std::make_unique<BiquadFilter>(false); }
std::unique_ptr<Effect> makeHighPass() { return std::make_unique<BiquadFilter>(true); }

}  // namespace audiokit

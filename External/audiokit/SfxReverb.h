#pragma once
// The environmental reverb: a pre-delayed set of early reflections followed
// by a late tail from four feedback delay lines mixed through an orthogonal
// matrix. Each line's loop gain is set so the tail falls 60 dB in the decay
// time; a low-pass in each loop shortens the high frequencies' decay by the
// HF ratio. Parameters are in the unit's order (levels in millibels).

#include "External/audiokit/DelayLine.h"
#include "External/audiokit/Effect.h"
#include "External/audiokit/Types.h"

#include <array>

namespace audiokit {

class SfxReverb : public Effect {
public:
    SfxReverb();
    void process(float* frames, int count, int channels, int rate) override;

    // Sets the parameters from a reverb properties record.
    void setProperties(const ReverbProperties& properties);
    // Adds the wet signal of mono `input` to every channel of `out`, scaled.
    void addWet(const float* input, float* out, int count, int channels, int rate, float wetScale);

protected:
    void parametersChanged() override { rate_ = 0; }

private:
    static constexpr int kLines = 4;
    static constexpr int kEarlyTaps = 6;
    void prepare(int rate);
    float tail(float in);
    float early(float in);

    int rate_ = 0;
    DelayLine predelay_;
    DelayLine earlyLine_;
    std::array<DelayLine, kLines> lines_;
    std::array<float, kLines> lineGain_{};
    std::array<float, kLines> damping_{};
    std::array<float, kLines> lowState_{};
    std::array<std::size_t, kEarlyTaps> earlyTaps_{};
    std::size_t predelayFrames_ = 1;
    float roomHFState_ = 0.0f;
    float roomHFCoefficient_ = 0.0f;
    float lastLeft_ = 0.0f;
    float lastRight_ = 0.0f;
};

}  // namespace audiokit

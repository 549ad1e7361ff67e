/*
 * Turns a signal into room reverberation, one mono sample at a time. A sample passes a low-pass
 * and the predelay, then the early line, whose six taps give the reflections; a later point of the
 * same line feeds four feedback lines that make the left and right tail. process folds its frames
 * to mono, scales the dry signal in place and calls addWet, which can also be called directly with
 * mono input. Lengths and gains come from prepare, which recomputes them when the rate differs
 * from rate_; parametersChanged clears rate_ to force that on the next block.
 */
#include "External/audiokit/SfxReverb.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace audiokit {
namespace {

using namespace dspparam;

// Mutually prime line lengths (frames at 44.1 kHz) keep the tail free of
// audible repetition; density scales them.
constexpr float kLineLengths[4] = {1433, 1601, 1867, 2053};
// Tap times in seconds. They must stay in rising order, because prepare sizes the early line from
// the last one.
constexpr float kEarlyTimes[6] = {0.0043f, 0.0071f, 0.0113f, 0.0157f, 0.0199f, 0.0263f};
constexpr float kEarlyGains[6] = {0.84f, 0.69f, 0.56f, 0.45f, 0.37f, 0.30f};

// 2000 mB is a factor of ten, so -600 mB gives about 0.5. At -10000 mB and below the result is
// exactly 0 rather than 0.00001, so a level at the bottom of its range is silent.
float fromMillibels(float mB) { return mB <= -10000.0f ? 0.0f : std::pow(10.0f, mB / 2000.0f); }

}  // namespace

SfxReverb::SfxReverb()
    : Effect({{-10000, 0, 0},      {-10000, 0, -10000}, {-10000, 0, 0}, {0.1f, 20, 1},   {0.1f, 2, 0.5f},
              {-10000, 1000, -10000}, {0, 0.3f, 0.02f}, {-10000, 2000, 0}, {0, 0.1f, 0.04f}, {0, 100, 100},
              {0, 100, 100},       {20, 20000, 5000},   {-10000, 0, 0},    {20, 1000, 250}}) {}

void SfxReverb::setProperties(const ReverbProperties& p) {
    // 0 mB is a factor of 1, so process leaves the dry signal at full level whatever the record
    // holds.
    setParameter(ReverbDryLevel, 0.0f);
    setParameter(ReverbRoom, static_cast<float>(p.room));
    setParameter(ReverbRoomHF, static_cast<float>(p.roomHF));
    setParameter(ReverbDecayTime, p.decayTime);
    setParameter(ReverbDecayHFRatio, p.decayHFRatio);
    setParameter(ReverbReflectionsLevel, static_cast<float>(p.reflections));
    setParameter(ReverbReflectionsDelay, p.reflectionsDelay);
    setParameter(ReverbReverbLevel, static_cast<float>(p.reverb));
    setParameter(ReverbReverbDelay, p.reverbDelay);
    setParameter(ReverbDiffusion, p.diffusion);
    setParameter(ReverbDensity, p.density);
    setParameter(ReverbHFReference, p.hfReference);
    setParameter(ReverbRoomLF, static_cast<float>(p.roomLF));
    setParameter(ReverbLFReference, p.lfReference);
}

void SfxReverb::prepare(int rate) {
    // A rate of 0 would match the cleared marker and return with nothing sized, so callers must
    // pass a positive rate.
    if (rate == rate_) return;
    rate_ = rate;
    // Density 100 keeps the full line lengths and density 0 halves them. At 48000 Hz and density
    // 100 the scale is about 1.088, which turns 1433 frames into 1559.
    const float density = 0.5f + 0.5f * value(ReverbDensity) / 100.0f;
    const float scale = density * rate / 44100.0f;
    const float decay = value(ReverbDecayTime);
    const float decayHF = decay * value(ReverbDecayHFRatio);
    // Holds the reference below half the sample rate, where the cosine still describes a real
    // frequency: 5000 Hz at a rate of 8000 becomes 3600.
    const float hfRef = std::min(value(ReverbHFReference), 0.45f * rate);
    const float cosHF = std::cos(2.0f * std::numbers::pi_v<float> * hfRef / rate);
    for (int i = 0; i < kLines; ++i) {
        const float length = std::max(8.0f, kLineLengths[i] * scale);
        // At 44100 Hz, density 100 and a decay of 1 s, the first line has 1433 frames and its gain
        // below is 10^(-4299/44100), about 0.80 a pass.
        lines_[i].resize(static_cast<std::size_t>(length));
        // A loop of `length` frames repeated decay*rate/length times must lose 60 dB.
        lineGain_[i] = std::pow(10.0f, -3.0f * length / (decay * rate));
        // The one-pole low-pass in the loop takes the high frequencies down to
        // their own (shorter or longer) decay at the HF reference.
        const float hfGain = std::min(1.0f, std::pow(10.0f, -3.0f * length / (decayHF * rate)) / lineGain_[i]);
        // Solves for the coefficient a at which the low-pass has power gain g2 at the reference:
        // (1-a)^2 = g2 * (1 - 2a*cosHF + a^2). The two roots multiply to 1, and the one taken is
        // the smaller. With g2 = 0.25 and cosHF = 0.5, a is about 0.566.
        const float g2 = hfGain * hfGain;
        float a = 0.0f;
        // Near 1 the quadratic's leading term vanishes and the division would blow up, so a stays
        // 0, meaning no damping.
        if (g2 < 0.9999f) {
            const float qa = g2 - 1.0f, qb = 2.0f * (1.0f - g2 * cosHF), qc = g2 - 1.0f;
            const float disc = std::max(0.0f, qb * qb - 4.0f * qa * qc);
            a = (-qb + std::sqrt(disc)) / (2.0f * qa);
            a = std::clamp(a, 0.0f, 0.99f);
        }
        damping_[i] = a;
    }
    const float reflectionsDelay = value(ReverbReflectionsDelay);
    predelayFrames_ = std::max<std::size_t>(1, static_cast<std::size_t>(reflectionsDelay * rate));
    predelay_.resize(predelayFrames_ + 1);
    for (int t = 0; t < kEarlyTaps; ++t)
        earlyTaps_[t] = std::max<std::size_t>(1, static_cast<std::size_t>(kEarlyTimes[t] * rate));
    // One line serves both the taps and the feed to the tail, so its length covers the last tap
    // and the reverb delay together.
    earlyLine_.resize(earlyTaps_[kEarlyTaps - 1] + static_cast<std::size_t>(value(ReverbReverbDelay) * rate) + 2);
    const float roomHF = fromMillibels(value(ReverbRoomHF));
    // At 0 mB the coefficient is 0 and the input passes unchanged. The cap of 0.95 matters at the
    // other end, where 1 would let no input through at all.
    roomHFCoefficient_ = std::clamp(1.0f - roomHF, 0.0f, 0.95f);
}

float SfxReverb::early(float in) {
    earlyLine_.push(in);
    float sum = 0.0f;
    for (int t = 0; t < kEarlyTaps; ++t) sum += kEarlyGains[t] * earlyLine_.at(earlyTaps_[t]);
    return sum;
}

float SfxReverb::tail(float in) {
    std::array<float, kLines> outs;
    float total = 0.0f;
    // All four lines are read before one is written, since the feedback below needs the finished
    // total.
    for (int i = 0; i < kLines; ++i) {
        const float raw = lines_[i].at(lines_[i].length());
        lowState_[i] = (1.0f - damping_[i]) * raw + damping_[i] * lowState_[i];
        outs[i] = lineGain_[i] * lowState_[i];
        total += outs[i];
    }
    // Householder feedback: energy-preserving, so the loop gains alone set the decay.
    const float mixBack = 2.0f / kLines * total;
    // With four lines each output has half the total taken off: outputs 1, 0, 0, 0 feed back as
    // 0.5, -0.5, -0.5, -0.5, whose squares still add up to 1.
    for (int i = 0; i < kLines; ++i) lines_[i].push(in + outs[i] - mixBack);
    lastLeft_ = outs[0] + outs[2];
    lastRight_ = outs[1] + outs[3];
    return total;
}

void SfxReverb::addWet(const float* input, float* out, int count, int channels, int rate, float wetScale) {
    prepare(rate);
    const float room = fromMillibels(value(ReverbRoom)) * wetScale;
    const float reflections = fromMillibels(value(ReverbReflectionsLevel));
    const float reverb = fromMillibels(value(ReverbReverbLevel)) * 0.5f;
    const std::size_t lateDelay = std::max<std::size_t>(1, static_cast<std::size_t>(value(ReverbReverbDelay) * rate));
    for (int f = 0; f < count; ++f) {
        roomHFState_ = (1.0f - roomHFCoefficient_) * input[f] + roomHFCoefficient_ * roomHFState_;
        predelay_.push(roomHFState_);
        const float delayed = predelay_.at(predelayFrames_);
        const float er = early(delayed) * reflections;
        // The return value is not needed: the call advances the lines and leaves this frame's tail
        // in lastLeft_ and lastRight_.
        tail(earlyLine_.at(std::min(lateDelay, earlyLine_.length())));
        float* frame = out + static_cast<std::size_t>(f) * channels;
        if (channels == 1) {
            frame[0] += room * (er + reverb * (lastLeft_ + lastRight_));
        } else {
            frame[0] += room * (er + reverb * lastLeft_);
            frame[1] += room * (er + reverb * lastRight_);
        }
    }
}

void SfxReverb::process(float* frames, int count, int channels, int rate) {
    // The mono mix is taken before the dry level is applied, so lowering the dry signal leaves the
    // wet one as it was. channels must be at least 1, as the sum is divided by it.
    std::vector<float> mono(static_cast<std::size_t>(count));
    for (int f = 0; f < count; ++f) {
        float sum = 0.0f;
        for (int c = 0; c < channels; ++c) sum += frames[f * channels + c];
        mono[static_cast<std::size_t>(f)] = sum / static_cast<float>(channels);
    }
    const float dry = fromMillibels(value(ReverbDryLevel));
    for (int i = 0; i < count * channels; ++i) frames[i] *= dry;
    addWet(mono.data(), frames, count, channels, rate, 1.0f);
}

}  // namespace audiokit

/*
 * Checks the effect units of the audio system by rendering blocks and looking at the samples that
 * come out. Most tests attach a unit to the master group, play a known signal hard left and
 * compare the left samples, which sit at even indices of the interleaved stereo output. Custom
 * units are built from small callbacks whose output reveals their order, their block number or
 * their timing. One test renders on a second thread, to see that releasing a unit waits for its
 * running callback.
 */
#include "KitFixture.h"

#include <atomic>
#include <limits>
#include <thread>

namespace audiokit::test {
namespace {

class Effects : public KitFixture {
protected:
    ChannelGroup master() {
        ChannelGroup group;
        system.getMasterChannelGroup(&group);
        return group;
    }

    // Plays `samples` hard left through the master group and renders `frames`.
    std::vector<float> playLeft(const std::vector<float>& samples, std::size_t frames) {
        Sound sound = soundFrom(samples);
        Channel c;
        // Starts paused so that the pan is in place before the first block is mixed. Hard left has
        // a gain of 1, which lets tests compare left samples directly with the source values.
        system.playSound(-1, sound, true, &c);
        c.setPan(-1.0f);
        c.setPaused(false);
        return render(frames);
    }

    DSP custom(DSPReadCallback read, void* userData, int channels = 0) {
        DSPDescription description;
        description.read = read;
        description.userData = userData;
        description.channels = channels;
        DSP dsp;
        EXPECT_EQ(system.createDSP(&description, &dsp), Ok);
        return dsp;
    }
};

// Adding and doubling do not commute, so even silence shows the order: (0 + 1) x 2 = 2, whereas 0
// x 2 + 1 = 1.
Result addOne(DSP, void*, float* in, float* out, unsigned frames, int inChannels, int) {
    for (unsigned i = 0; i < frames * static_cast<unsigned>(inChannels); ++i) out[i] = in[i] + 1.0f;
    return Ok;
}
Result doubleIt(DSP, void*, float* in, float* out, unsigned frames, int inChannels, int) {
    for (unsigned i = 0; i < frames * static_cast<unsigned>(inChannels); ++i) out[i] = in[i] * 2.0f;
    return Ok;
}
// Ignores its input and repeats NaN, a denormal and 0.25; 1e-40 is below the smallest normal
// float, about 1.2e-38.
Result poison(DSP, void*, float*, float* out, unsigned frames, int, int outChannels) {
    for (unsigned i = 0; i < frames * static_cast<unsigned>(outChannels); ++i)
        out[i] = i % 3 == 0 ? std::numeric_limits<float>::quiet_NaN() : (i % 3 == 1 ? 1e-40f : 0.25f);
    return Ok;
}

TEST_F(Effects, UnitsRunInAddOrderAndABypassedUnitPassesItsInput) {
    DSP a = custom(addOne, nullptr), b = custom(doubleIt, nullptr);
    master().addDSP(a);
    master().addDSP(b);  // b is nearest the output: a runs first
    auto out = render(1024);
    EXPECT_FLOAT_EQ(out[100], 2.0f);
    b.setBypass(true);
    out = render(1024);
    EXPECT_FLOAT_EQ(out[100], 1.0f);
    // The doubling unit is still bypassed, so removing this one leaves plain silence.
    ASSERT_EQ(a.remove(), Ok);
    out = render(1024);
    EXPECT_FLOAT_EQ(out[100], 0.0f);
}

TEST_F(Effects, NonFiniteAndDenormalSamplesFromCallbacksBecomeSilence) {
    master().addDSP(custom(poison, nullptr));
    const auto out = render(1024);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_EQ(out[1], 0.0f);
    EXPECT_EQ(out[2], 0.25f);
}

TEST_F(Effects, NonFiniteSamplesInAFileNeverPoisonAFeedbackUnit) {
    DSP reverb;
    system.createDSPByType(DSPTypeSfxReverb, &reverb);
    reverb.setParameter(dspparam::ReverbRoom, 0.0f);
    master().addDSP(reverb);
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    // NaN plus anything is NaN, so one bad sample let into the feedback loop would never leave it.
    // The second render looks at the tail, long after the four samples have played.
    playLeft({nan, inf, -inf, 0.5f}, 1024);
    const auto out = render(44100);
    for (float v : out) ASSERT_TRUE(std::isfinite(v));
    EXPECT_GT(peak(out, 2, 0), 0.0f);  // the one good sample still rings
}

// The divisor is cos 0 = 1, the gain at hard left, so a peak of 1 gives 0 dB and 0.1 gives -20 dB.
double gainDb(const std::vector<float>& out, std::size_t from) {
    return 20.0 * std::log10(peak(out, 2, 0, from) / std::cos(std::numbers::pi / 4 - std::numbers::pi / 4));
}

TEST_F(Effects, LowPassAndHighPassSeparateTheBands) {
    const struct {
        int type;
        float frequency;
        bool passes;
    } cases[] = {{DSPTypeLowPass, 10000, false}, {DSPTypeLowPass, 100, true},
                 {DSPTypeHighPass, 100, false}, {DSPTypeHighPass, 10000, true}};
    for (const auto& c : cases) {
        DSP filter;
        ASSERT_EQ(system.createDSPByType(c.type, &filter), Ok);
        // Each tone lies a factor of ten from the cutoff. The LowPass parameter indices are used
        // for the high-pass unit as well.
        filter.setParameter(dspparam::LowPassCutoff, 1000.0f);
        filter.setParameter(dspparam::LowPassResonance, 1.0f);
        ChannelGroup group;
        system.createChannelGroup(nullptr, &group);
        group.addDSP(filter);
        Sound tone = soundFrom(sine(c.frequency, 44100, 44100));
        Channel channel;
        system.playSound(-1, tone, true, &channel);
        channel.setChannelGroup(group);
        channel.setPan(-1.0f);
        channel.setPaused(false);
        // The first half is skipped so that the filter's start-up is not measured.
        const double db = gainDb(render(32768), 16384);
        if (c.passes) EXPECT_NEAR(db, 0.0, 0.5) << c.type << " at " << c.frequency;
        else EXPECT_LT(db, -20.0) << c.type << " at " << c.frequency;
        channel.stop();
        group.release();
        filter.release();
    }
}

TEST_F(Effects, EchoRepeatsAnImpulseAtTheWetLevelThenScaledByTheDecay) {
    DSP echo;
    ASSERT_EQ(system.createDSPByType(DSPTypeEcho, &echo), Ok);
    echo.setParameter(dspparam::EchoDelay, 500.0f);
    echo.setParameter(dspparam::EchoDecay, 0.5f);
    echo.setParameter(dspparam::EchoWetMix, 0.8f);
    echo.setParameter(dspparam::EchoMaxChannels, 2.0f);  // stored, no effect
    master().addDSP(echo);
    const auto out = playLeft({1.0f}, 50000);
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    // 500 ms is 22050 frames, doubled for the stereo index. The first repeat comes at the wet
    // level 0.8 and the next at 0.8 x 0.5 = 0.4, with silence in between.
    EXPECT_FLOAT_EQ(out[22050 * 2], 0.8f);
    EXPECT_FLOAT_EQ(out[44100 * 2], 0.4f);
    EXPECT_FLOAT_EQ(out[30000 * 2], 0.0f);
}

TEST_F(Effects, ParametersOutsideTheirRangeAreClamped) {
    DSP echo;
    system.createDSPByType(DSPTypeEcho, &echo);
    float value = 0;
    // A value out of range is pulled to the nearest limit and still returns Ok; an unknown index
    // is an error.
    EXPECT_EQ(echo.setParameter(dspparam::EchoDelay, 1e9f), Ok);
    echo.getParameter(dspparam::EchoDelay, &value);
    EXPECT_EQ(value, 5000.0f);
    EXPECT_EQ(echo.setParameter(dspparam::EchoDecay, -3.0f), Ok);
    echo.getParameter(dspparam::EchoDecay, &value);
    EXPECT_EQ(value, 0.0f);
    EXPECT_EQ(echo.setParameter(99, 1.0f), ErrInvalidParameter);
    DSP none;
    EXPECT_EQ(system.createDSPByType(1234, &none), ErrUnsupportedFormat);
}

TEST_F(Effects, DistortionAndChorusShapeTheSignalAndStayBounded) {
    for (int type : {DSPTypeDistortion, DSPTypeChorus}) {
        DSP unit;
        ASSERT_EQ(system.createDSPByType(type, &unit), Ok);
        master().addDSP(unit);
        const auto out = playLeft(sine(440, 44100, 22050, 0.5f), 22050);
        EXPECT_GT(peak(out, 2, 0, 4096), 0.3f) << type;
        EXPECT_LT(peak(out, 2, 0, 4096), 2.0f) << type;
        // Without this the distortion would still be in the chain when the chorus is measured.
        unit.release();
    }
}

TEST_F(Effects, SfxReverbFallsSixtyDecibelsInItsDecayTime) {
    DSP reverb;
    ASSERT_EQ(system.createDSPByType(DSPTypeSfxReverb, &reverb), Ok);
    using namespace dspparam;
    reverb.setParameter(ReverbDryLevel, -10000.0f);
    reverb.setParameter(ReverbRoom, 0.0f);
    reverb.setParameter(ReverbReverbLevel, 0.0f);
    reverb.setParameter(ReverbDecayTime, 2.0f);
    // High and low frequencies decay alike, so the total energy of the burst falls at a single
    // rate.
    reverb.setParameter(ReverbDecayHFRatio, 1.0f);
    master().addDSP(reverb);
    const auto out = playLeft(std::vector<float>(32, 1.0f), 44100 * 3);
    // Energy in 50 ms windows: the level 60 dB below the early peak is reached in 2 s ± 20 %.
    auto windowDb = [&](std::size_t start) {
        double e = 0;
        for (std::size_t f = start; f < start + 2205; ++f) e += out[2 * f] * out[2 * f];
        // The tiny offset keeps log10 finite on a silent window.
        return 10.0 * std::log10(e + 1e-30);
    };
    const std::size_t reference = 4410;  // 0.1 s in, once the tail has built up
    const double start = windowDb(reference);
    std::size_t at = reference;
    while (at + 2205 < 44100 * 3 && windowDb(at) > start - 60.0) at += 441;
    // A tail that never falls by 60 dB ends the loop near the end of the render, at about 2.85 s,
    // which fails the check.
    const double seconds = static_cast<double>(at - reference) / 44100.0;
    EXPECT_NEAR(seconds, 2.0, 0.4);
}

// What the slow callback saw; each run of the test starts from a fresh one.
struct CallbackProbe {
    std::atomic<bool> inCallback{false};
    std::atomic<bool> released{false};
    std::atomic<bool> calledAfterRelease{false};
};
// The sleep holds the callback open so that release can arrive in the middle of it. inCallback is
// cleared last, so seeing it false means the copy is done.
Result slowCallback(DSP, void* userData, float* in, float* out, unsigned frames, int inChannels, int) {
    auto& probe = *static_cast<CallbackProbe*>(userData);
    probe.inCallback = true;
    if (probe.released) probe.calledAfterRelease = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    std::copy(in, in + frames * static_cast<unsigned>(inChannels), out);
    probe.inCallback = false;
    return Ok;
}

TEST_F(Effects, ReleaseWaitsForARunningCallbackAndNoneRunsAfter) {
    CallbackProbe probe;
    DSP unit = custom(slowCallback, &probe);
    master().addDSP(unit);
    // Three blocks are rendered, so further calls would follow the one that release meets. The
    // thread uses the local probe and has to be joined before the test returns.
    std::thread mixer([&] { render(1024 * 3); });
    while (!probe.inCallback) std::this_thread::yield();
    EXPECT_EQ(unit.release(), Ok);  // not ASSERT: the mixer thread must be joined
    EXPECT_FALSE(probe.inCallback);
    // Set only once release has returned, so a callback entered from here on records itself as a
    // violation.
    probe.released = true;
    mixer.join();
    EXPECT_FALSE(probe.calledAfterRelease);
    EXPECT_EQ(unit.setBypass(true), ErrInvalidHandle);
}

// Writes one constant per call, the call number in hundredths, so a sample tells which block it
// came from.
Result sawtooth(DSP, void* counter, float*, float* out, unsigned frames, int, int outChannels) {
    auto* n = static_cast<int*>(counter);
    for (unsigned f = 0; f < frames; ++f)
        for (int c = 0; c < outChannels; ++c) out[f * outChannels + c] = static_cast<float>((*n) % 100) / 100.0f;
    *n += 1;
    return Ok;
}

TEST_F(Effects, APlayedUnitGeneratesOnItsChannelAndWaveDataSeesIt) {
    int blocks = 0;
    DSP generator = custom(sawtooth, &blocks, 1);
    Channel channel;
    ASSERT_EQ(system.playDSP(-1, generator, false, &channel), Ok);
    channel.setPan(-1.0f);
    std::vector<float> wave(16384);
    channel.getWaveData(wave.data(), 1500, 0);  // starts the channel's tap
    render(4096);
    EXPECT_EQ(blocks, 4);
    ASSERT_EQ(channel.getWaveData(wave.data(), 1500, 0), Ok);
    // 4096 frames make four blocks of 1024, with the values 0, 0.01, 0.02 and 0.03. The newest
    // sample is last in the array, so it comes from the fourth block.
    EXPECT_FLOAT_EQ(wave[1499], 0.03f);
    ChannelGroup group = master();
    ASSERT_EQ(group.getWaveData(wave.data(), 16384, 0), Ok);
    // One sample more than the accepted 16384 is refused, and so is channel 2, as the stereo mix
    // has only 0 and 1.
    EXPECT_EQ(group.getWaveData(wave.data(), 16385, 0), ErrInvalidParameter);
    EXPECT_EQ(group.getWaveData(wave.data(), 10, 2), ErrInvalidParameter);
}

TEST_F(Effects, SpectrumPeaksAtTheTonesBin) {
    Sound tone = soundFrom(sine(1000, 44100, 44100));
    Channel channel;
    system.playSound(-1, tone, false, &channel);
    render(8192);
    std::vector<float> bins(1024);
    ASSERT_EQ(master().getSpectrum(bins.data(), 1024, 0, 3), Ok);
    const auto top = std::max_element(bins.begin(), bins.end()) - bins.begin();
    // 1024 bins stand for 2048 samples, so a bin is 44100 / 2048 = 21.5 Hz wide. 1000 Hz falls
    // between bins 46 and 47, and the tolerance is about one bin.
    EXPECT_NEAR(static_cast<double>(top) * 44100.0 / 2048.0, 1000.0, 22.0);
    // The size has to be a power of two, which 1000 is not; 32 is one but too small.
    EXPECT_EQ(master().getSpectrum(bins.data(), 1000, 0, 3), ErrInvalidParameter);
    EXPECT_EQ(master().getSpectrum(bins.data(), 32, 0, 3), ErrInvalidParameter);
}

}  // namespace
}  // namespace audiokit::test

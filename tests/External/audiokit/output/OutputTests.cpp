/*
 * Tests the mixer that pulls audio from attached producers, converts rate and channel count, sums
 * the results and writes them to a device. The device is a null sink that remembers what it was
 * given, so a test attaches producers, calls pump for a number of frames and reads the sink back.
 * The shared output is the exception: it is driven by its own thread and has to be polled.
 */
#include "External/audiokit/output/Output.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <thread>

namespace audiokit {
namespace {

// The output owns the sink; the raw pointer is only for looking inside and is good while the
// output lives. The order of the members matters, since sink must be initialised before output
// takes it.
struct UnpacedOutput {
    NullSink* sink = new NullSink(44100, 2, false);
    Output output{std::unique_ptr<OutputDevice>(sink)};
};

// Gives a producer that repeats one frame. The frame is copied into the lambda, and its size must
// match the channel count passed to attach.
PullCallback constant(std::vector<float> frame) {
    return [frame](float* out, int frames) {
        for (int f = 0; f < frames; ++f)
            for (std::size_t c = 0; c < frame.size(); ++c) out[f * frame.size() + c] = frame[c];
    };
}

TEST(Output, SumsProducersOfDifferentRatesAndChannelCounts) {
    UnpacedOutput o;
    // The mono 0.25 goes to both sides, giving 0.25 + 0.5 = 0.75 on the left and 0.25 - 0.5 =
    // -0.25 on the right.
    o.output.attach(22050, 1, constant({0.25f}));
    o.output.attach(48000, 2, constant({0.5f, -0.5f}));
    ASSERT_TRUE(o.output.pump(1000));
    const auto out = o.sink->recent(900);
    for (std::size_t f = 0; f < 900; ++f) {
        EXPECT_NEAR(out[2 * f], 0.75f, 1e-6f);
        EXPECT_NEAR(out[2 * f + 1], -0.25f, 1e-6f);
    }
}

TEST(Output, ResamplesLinearlyWithoutDelay) {
    UnpacedOutput o;
    int next = 0;
    o.output.attach(22050, 1, [&](float* out, int frames) {
        // A ramp that rises by 1/4096 per source frame and carries on across pulls. At half the
        // device rate, output frame 3 must fall at 1.5 steps. The ramp ends near 0.37, so clamping
        // never bends it.
        for (int f = 0; f < frames; ++f) out[f] = static_cast<float>(next++) / 4096.0f;
    });
    ASSERT_TRUE(o.output.pump(3000));  // crosses several pulls
    const auto out = o.sink->recent(3000);
    for (int f = 0; f < 3000; ++f) ASSERT_NEAR(out[2 * f] * 4096.0f, f / 2.0f, 1e-3f) << f;
}

TEST(Output, FoldsStereoIntoAMonoDevice) {
    auto* sink = new NullSink(8000, 1, false);
    Output output{std::unique_ptr<OutputDevice>(sink)};
    output.attach(8000, 2, constant({0.5f, 0.1f}));
    output.pump(10);
    // Folding averages the two sides: (0.5 + 0.1) / 2 = 0.3.
    EXPECT_NEAR(sink->recent(1)[0], 0.3f, 1e-6f);
}

TEST(Output, ClampsTheSumAndSilencesNonFiniteSamples) {
    UnpacedOutput o;
    o.output.attach(44100, 2, constant({0.8f, std::numeric_limits<float>::quiet_NaN()}));
    o.output.attach(44100, 2, constant({0.8f, 0.1f}));
    o.output.pump(4);
    const auto out = o.sink->recent(1);
    EXPECT_EQ(out[0], 1.0f);
    // The other producer's valid 0.1 is lost as well: one NaN silences that sample of the sum. On
    // the left 1.6 is clamped to 1.
    EXPECT_EQ(out[1], 0.0f);
}

TEST(Output, DetachedProducerIsNoLongerPulled) {
    UnpacedOutput o;
    int pulls = 0;
    const auto id = o.output.attach(44100, 2, [&](float*, int) { ++pulls; });
    o.output.pump(600);
    const int before = pulls;
    EXPECT_TRUE(o.output.detach(id));
    EXPECT_FALSE(o.output.detach(id));
    o.output.pump(600);
    EXPECT_EQ(pulls, before);
    // The second pump still wrote its 600 frames although no producer was left, so the device
    // keeps being fed.
    EXPECT_EQ(o.sink->framesWritten(), 1200u);
}

TEST(NullSink, KeepsOnlyTheLastSixtySeconds) {
    NullSink sink(1000, 1, false);
    std::vector<float> second(1000);
    for (int s = 0; s < 61; ++s) {
        std::fill(second.begin(), second.end(), static_cast<float>(s));
        sink.write(second.data(), 1000);
    }
    // Asking for more than is stored returns what there is. Of the seconds numbered 0 to 60,
    // number 0 has been dropped.
    const auto kept = sink.recent(100000);
    ASSERT_EQ(kept.size(), 60000u);
    EXPECT_EQ(kept.front(), 1.0f);
    EXPECT_EQ(kept.back(), 60.0f);
}

TEST(NullSink, PacesItselfByTheClock) {
    NullSink sink(1000, 1, true);
    std::vector<float> block(50);
    const auto start = std::chrono::steady_clock::now();
    // Each block lasts 50 ms at 1000 frames a second. Only a lower bound is checked, because a
    // busy machine may take longer.
    for (int i = 0; i < 4; ++i) sink.write(block.data(), 50);
    // Three blocks must have played before the fourth is taken.
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
}

TEST(Output, SharedOutputHonoursTheNullSinkSettingAndRunsItsThread) {
    ::setenv("QUORVA_AUDIO_OUTPUT", "null", 1);
    Output& output = Output::shared();
    ASSERT_NE(output.nullSink(), nullptr);
    const auto id = output.attach(44100, 1, constant({0.125f}));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    float last = 0.0f;
    while (last != 0.125f && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const auto recent = output.nullSink()->recent(1);
        // The sink is empty until the output's thread has written its first block.
        if (!recent.empty()) last = recent[0];
    }
    EXPECT_EQ(last, 0.125f);
    // The shared output outlives this test, so the producer must not stay attached to it.
    output.detach(id);
}

}  // namespace
}  // namespace audiokit

/*
 * Checks how a channel's place and speed in 3D shape what is heard, by rendering known signals and
 * reading single samples. Several sources are a constant 1.0, so an output sample is simply the
 * gain applied to it. The fixture puts a still listener at the origin facing +z, and play3D starts
 * a source with its position already set. Output is interleaved stereo, so index 2 * f is the left
 * side of frame f.
 */
#include "KitFixture.h"

namespace audiokit::test {
namespace {

// Starts at -1, which no distance can equal, so a callback that never ran is told apart from one
// that was given 0.
float gRolloffDistance = -1.0f;
int gRolloffCalls = 0;
float quarterGain(Channel, float distance) {
    gRolloffDistance = distance;
    ++gRolloffCalls;
    return 0.25f;
}

class Spatial : public KitFixture {
protected:
    void SetUp() override {
        KitFixture::SetUp();
        const Vector origin{}, forward{0, 0, 1}, up{0, 1, 0};
        system.set3DListenerAttributes(0, &origin, &origin, &forward, &up);
        gRolloffDistance = -1.0f;
        gRolloffCalls = 0;
    }

    // Starts the channel paused so that position and velocity are in place before any of it is
    // mixed. Started unpaused, it could be mixed from its default place first.
    Channel play3D(Sound sound, Vector position, Vector velocity = {}) {
        Channel channel;
        EXPECT_EQ(system.playSound(-1, sound, true, &channel), Ok);
        channel.set3DAttributes(&position, &velocity);
        channel.setPaused(false);
        return channel;
    }
};

TEST_F(Spatial, CustomRolloffGetsTheDistanceAndItsGainScalesAPannedSource) {
    system.set3DRolloffCallback(quarterGain);
    Sound dc = soundFrom(std::vector<float>(44100, 1.0f), 1, 44100, mode::ThreeD | mode::CustomRolloff3D);
    // This is sqrt(9 + 16) = 5 units away. The distance is checked before the render, so the
    // callback must have run by the time play3D returns.
    play3D(dc, {3, 4, 0});
    EXPECT_FLOAT_EQ(gRolloffDistance, 5.0f);
    const auto out = render(2048);
    // p3 = 0.6: left cos(0.4 pi), right sin(0.4 pi), times the callback's 0.25.
    EXPECT_NEAR(out[2000 * 2], 0.25f * 0.309017f, 1e-4f);
    EXPECT_NEAR(out[2000 * 2 + 1], 0.25f * 0.951057f, 1e-4f);
}

TEST_F(Spatial, InverseRolloffAndTwoDChannelsSkipIt) {
    Sound dc3 = soundFrom(std::vector<float>(44100, 1.0f), 1, 44100, mode::ThreeD);
    Channel c = play3D(dc3, {0, 0, 4});
    c.set3DMinMaxDistance(2.0f, 100.0f);
    system.update();
    auto out = render(4096);
    // Inverse rolloff gives min / distance = 2 / 4 = 0.5, and a source straight ahead is split
    // evenly by cos(pi / 4).
    EXPECT_NEAR(out[4000 * 2], 0.5f * std::cos(std::numbers::pi_v<float> / 4), 1e-4f);
    c.stop();

    Sound dc2 = soundFrom(std::vector<float>(44100, 1.0f), 1, 44100, mode::TwoD);
    Channel flat;
    system.playSound(-1, dc2, false, &flat);
    const Vector far{0, 0, 1000};
    flat.set3DAttributes(&far, nullptr);
    out = render(2048);
    EXPECT_NEAR(out[2000 * 2], std::cos(std::numbers::pi_v<float> / 4), 1e-4f);
}

TEST_F(Spatial, GainChangesRampOverOneBlock) {
    Sound dc = soundFrom(std::vector<float>(44100, 1.0f), 1, 44100, mode::ThreeD);
    Channel c = play3D(dc, {0, 0, 1});
    render(1024);
    // Doubling the distance from 1 to 2 halves the gain, from about 0.707 to 0.354 on each side.
    const Vector farther{0, 0, 2};
    c.set3DAttributes(&farther, nullptr);
    const auto out = render(2048);
    const float centre = std::cos(std::numbers::pi_v<float> / 4);
    EXPECT_GT(out[0], 0.5f * centre + 0.01f);        // still near the old gain
    EXPECT_NEAR(out[1023 * 2], 0.5f * centre, 1e-4f);  // there by the block's end
    EXPECT_NEAR(out[1500 * 2], 0.5f * centre, 1e-4f);
}

TEST_F(Spatial, AnApproachingSourceIsHeardHigherByDoppler) {
    Sound tone = soundFrom(sine(1000, 44100, 44100), 1, 44100, mode::ThreeD | mode::LoopNormal);
    play3D(tone, {0, 0, 10}, {0, 0, -34});
    const auto out = render(44100);
    // 1000 * 340 / (340 - 34) = 1111.1 Hz, with sound at 340 units a second. Read that fast, one
    // second of tone runs out before the render ends, hence the loop.
    EXPECT_NEAR(toneFrequency(out, 2, 44100, 2048), 1111.1, 1.0);
}

TEST_F(Spatial, StereoSpreadPlacesTheTwoSidesApart) {
    std::vector<float> stereo(2 * 4096);
    for (std::size_t f = 0; f < 4096; ++f) stereo[2 * f] = 1.0f;  // left side only
    Sound sound = soundFrom(stereo, 2, 44100, mode::ThreeD);
    Channel c = play3D(sound, {0, 0, 1});
    c.set3DSpread(180.0f);
    const auto out = render(2048);
    // Straight ahead with a 180 degree spread, the left source channel sits at pan -0.5.
    const float left = std::cos((-0.5f + 1.0f) * std::numbers::pi_v<float> / 4);
    const float right = std::sin((-0.5f + 1.0f) * std::numbers::pi_v<float> / 4);
    EXPECT_NEAR(out[2000 * 2], left, 1e-4f);
    EXPECT_NEAR(out[2000 * 2 + 1], right, 1e-4f);
}

TEST_F(Spatial, AThreeDReverbIsFullInsideMinAndSilentBeyondMax) {
    Reverb reverb;
    ASSERT_EQ(system.createReverb(&reverb), Ok);
    ReverbProperties hall;
    hall.room = 0;
    hall.reverb = 0;
    hall.reflections = 0;
    hall.decayTime = 1.0f;
    hall.density = 100;
    reverb.setProperties(&hall);
    const Vector zone{0, 0, 0};
    reverb.set3DAttributes(&zone, 5.0f, 10.0f);

    // The source stays one unit ahead of the listener on each call, so only the distance to the
    // reverb zone differs. The click lasts 64 frames and the sum starts at frame 4096, which
    // leaves only the tail.
    auto tailEnergy = [&](Vector listener) {
        const Vector forward{0, 0, 1}, up{0, 1, 0};
        system.set3DListenerAttributes(0, &listener, nullptr, &forward, &up);
        std::vector<float> click(64, 1.0f);
        Sound s = soundFrom(click, 1, 44100, mode::ThreeD);
        Channel c;
        system.playSound(-1, s, true, &c);
        const Vector at{listener.x, listener.y, listener.z + 1};
        c.set3DAttributes(&at, nullptr);
        c.setPaused(false);
        const auto out = render(22050);
        double energy = 0;
        for (std::size_t i = 4096 * 2; i < out.size(); ++i) energy += out[i] * out[i];
        s.release();
        return energy;
    };
    EXPECT_GT(tailEnergy({0, 0, 2}), 1e-3);
    EXPECT_LT(tailEnergy({0, 0, 40}), 1e-12);
}

}  // namespace
}  // namespace audiokit::test

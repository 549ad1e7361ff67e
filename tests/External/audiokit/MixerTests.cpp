/*
 * Checks the mixer by rendering known signals and comparing levels, onset frames and result codes
 * with values worked out by hand. Most cases use the fixture's system; those about channel limits,
 * repeatability and life cycle create their own. Channels that need settings before their first
 * frame are started paused, set up and then released, so no frame is mixed with default values.
 */
#include "KitFixture.h"

namespace audiokit::test {
namespace {

using MixLevels = KitFixture;

TEST_F(MixLevels, MonoSineAtHalfVolumeAndCentrePanGivesEqualPowerSides) {
    Sound tone = soundFrom(sine(1000, 44100, 44100));
    Channel channel;
    ASSERT_EQ(system.playSound(-1, tone, true, &channel), Ok);
    channel.setVolume(0.5f);
    channel.setPaused(false);
    const auto out = render(8192);
    // Equal power at the centre gives each side 0.7071 of the level, so 0.5 volume leaves 0.35355.
    // The first 1024 frames are left out of the measurement.
    EXPECT_NEAR(peak(out, 2, 0, 1024), 0.35355f, 0.00036f);
    EXPECT_NEAR(peak(out, 2, 1, 1024), 0.35355f, 0.00036f);
}

TEST_F(MixLevels, GroupVolumeMultipliesAndHardLeftSilencesTheRight) {
    Sound tone = soundFrom(sine(1000, 44100, 44100));
    ChannelGroup group;
    ASSERT_EQ(system.createChannelGroup("music", &group), Ok);
    group.setVolume(0.5f);
    Channel channel;
    ASSERT_EQ(system.playSound(-1, tone, true, &channel), Ok);
    channel.setVolume(0.5f);
    channel.setChannelGroup(group);
    channel.setPaused(false);
    auto out = render(8192);
    // Channel and group volumes multiply, then the centre pan applies: 0.5 * 0.5 * 0.7071 =
    // 0.17678.
    EXPECT_NEAR(peak(out, 2, 0, 1024), 0.17678f, 0.00018f);

    channel.setPan(-1.0f);
    out = render(8192);
    // Hard left drops the centre-pan factor, so the left side rises to about 0.25 while the right
    // falls silent.
    EXPECT_GT(peak(out, 2, 0, 2048), 0.2f);
    EXPECT_LT(peak(out, 2, 1, 2048), 1e-6f);
}

TEST_F(MixLevels, MasterVolumeMissesCreatedGroupsButReachesItsChildren) {
    // A constant 0.5 makes every frame show the gain directly. One second of it outlasts the three
    // renders of 2048 frames.
    Sound tone = soundFrom(std::vector<float>(44100, 0.5f));
    ChannelGroup master, side, child;
    system.getMasterChannelGroup(&master);
    system.createChannelGroup(nullptr, &side);
    system.createChannelGroup(nullptr, &child);
    master.setVolume(0.0f);
    Channel a;
    system.playSound(-1, tone, false, &a);
    a.setChannelGroup(side);
    a.setPan(-1.0f);
    // The master is at volume 0, yet the sound is heard, because a newly created group does not
    // sit under the master until addGroup puts it there.
    EXPECT_GT(peak(render(2048), 2, 0, 1024), 0.4f);
    // The master's wave data is the whole output, side groups included.
    float wave[16];
    ASSERT_EQ(master.getWaveData(wave, 16, 0), Ok);
    EXPECT_FLOAT_EQ(wave[15], 0.5f);

    ChannelGroup parent;
    ASSERT_EQ(master.addGroup(side), Ok);
    side.getParentGroup(&parent);
    EXPECT_EQ(parent, master);
    EXPECT_LT(peak(render(2048), 2, 0, 1024), 1e-6f);

    // Releasing a group hands its channels to the master group.
    ASSERT_EQ(side.release(), Ok);
    EXPECT_EQ(side.setVolume(1.0f), ErrInvalidHandle);
    // The channel is now directly in the master group, so raising the master's volume is enough to
    // hear it again.
    master.setVolume(1.0f);
    EXPECT_GT(peak(render(2048), 2, 0, 1024), 0.4f);
}

TEST_F(MixLevels, DelaysStartChannelsExactlyOnTheirClockFrames) {
    Sound click = soundFrom(std::vector<float>(4096, 1.0f));
    unsigned high = 0, low = 0;
    // Holds the mixer still, so the clock that was read is still current when both delays are set
    // and both channels are unpaused.
    system.lockDSP();
    system.getDSPClock(&high, &low);
    const std::uint64_t clock = (static_cast<std::uint64_t>(high) << 32) | low;
    const std::uint64_t d1 = 300, d2 = 1777;
    Channel first, second;
    system.playSound(-1, click, true, &first);
    system.playSound(-1, click, true, &second);
    first.setPan(-1.0f);
    second.setPan(1.0f);
    // The delay is added to the full 64-bit clock before the split, so a carry reaches the high
    // word: a low word of 0xFFFFFF00 plus 300 gives 0x2C and one more in the high word.
    first.setDelay(1, static_cast<unsigned>((clock + d1) >> 32), static_cast<unsigned>(clock + d1));
    second.setDelay(1, static_cast<unsigned>((clock + d2) >> 32), static_cast<unsigned>(clock + d2));
    first.setPaused(false);
    second.setPaused(false);
    system.unlockDSP();
    const auto out = render(4096);
    // Each click is panned to its own side, so the first loud frame there is that channel's start.
    // Silence gives 0, which fails the check against 300.
    auto onset = [&](int side) {
        for (std::size_t f = 0; f < 4096; ++f)
            if (out[f * 2 + side] > 0.5f) return f;
        return std::size_t{0};
    };
    EXPECT_EQ(onset(0), d1);
    EXPECT_EQ(onset(1) - onset(0), d2 - d1);
}

TEST_F(MixLevels, AnEndedChannelAnswersInvalidHandle) {
    Sound blip = soundFrom(std::vector<float>(100, 0.1f));
    Channel channel;
    system.playSound(-1, blip, false, &channel);
    bool playing = false;
    EXPECT_EQ(channel.isPlaying(&playing), Ok);
    EXPECT_TRUE(playing);
    // The sound has only 100 frames, so this render runs past its end and the handle goes stale.
    render(1024);
    EXPECT_EQ(channel.isPlaying(&playing), ErrInvalidHandle);
    EXPECT_EQ(channel.setVolume(1.0f), ErrInvalidHandle);
}

TEST_F(MixLevels, RenderingTwiceGivesIdenticalWavBytes) {
    // Builds the whole scene anew on each call, its own system included, so the second run can't
    // inherit any mixer or echo state from the first.
    auto renderScene = [] {
        OfflineSettings settings;
        SetOfflineForTests(&settings);
        System s;
        System_Create(&s);
        s.init(32, 0, nullptr);
        const auto wav = EncodeWav(sine(440, 22050, 22050), 1, 22050);
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(wav.size());
        Sound sound;
        s.createSound(reinterpret_cast<const char*>(wav.data()), mode::OpenMemory | mode::LoopNormal, &info, &sound);
        DSP echo;
        s.createDSPByType(DSPTypeEcho, &echo);
        ChannelGroup master;
        s.getMasterChannelGroup(&master);
        master.addDSP(echo);
        Channel c;
        s.playSound(-1, sound, false, &c);
        // Playing a 22050 Hz sound at 30000 Hz into a 44100 Hz mix brings the resampler into the
        // comparison.
        c.setFrequency(30000.0f);
        c.setPan(0.3f);
        std::vector<float> out(30000 * 2);
        s.render(30000, out.data());
        s.release();
        return EncodeWav(out, 2, 44100);
    };
    EXPECT_EQ(renderScene(), renderScene());
}

TEST_F(MixLevels, StealsTheLeastImportantChannelOrRefuses) {
    System small;
    System_Create(&small);
    // Two channels only, so the third sound played already has to take one.
    small.init(2, 0, nullptr);
    const auto wav = EncodeWav(std::vector<float>(44100, 0.1f), 1, 44100);
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(wav.size());
    Sound sound;
    ASSERT_EQ(small.createSound(reinterpret_cast<const char*>(wav.data()), mode::OpenMemory, &info, &sound), Ok);
    Channel a, b, c, d;
    small.playSound(-1, sound, false, &a);
    small.playSound(-1, sound, false, &b);
    a.setPriority(200);
    ASSERT_EQ(small.playSound(-1, sound, false, &c), Ok);  // takes a: highest number
    bool playing;
    EXPECT_EQ(a.isPlaying(&playing), ErrInvalidHandle);
    ASSERT_EQ(small.playSound(-1, sound, false, &d), Ok);  // equal priorities: the oldest, b
    EXPECT_EQ(b.isPlaying(&playing), ErrInvalidHandle);
    // With both channels at 0, the most important priority, the new sound finds none it may take
    // and is refused.
    c.setPriority(0);
    d.setPriority(0);
    Channel e;
    EXPECT_EQ(small.playSound(-1, sound, false, &e), ErrChannelLimit);
    small.release();
}

TEST_F(MixLevels, CallsBeforeInitAndAfterCloseFail) {
    System fresh;
    System_Create(&fresh);
    Sound sound;
    EXPECT_EQ(fresh.createSound("x.wav", 0, nullptr, &sound), ErrNotInitialized);
    EXPECT_EQ(fresh.setDSPBufferSize(32, 4), ErrInvalidParameter);
    EXPECT_EQ(fresh.setSoftwareFormat(7000, 2, 0, 6, 1), ErrInvalidParameter);
    EXPECT_EQ(fresh.setDSPBufferSize(512, 4), Ok);
    fresh.init(10, 0, nullptr);
    // Buffer settings are open before init and again after close, but locked in between. The
    // length of 512 read back next shows that the refused 256 left no trace.
    EXPECT_EQ(fresh.setDSPBufferSize(256, 4), ErrNotInitialized);
    unsigned length = 0;
    fresh.getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(length, 512u);
    ChannelGroup master;
    fresh.getMasterChannelGroup(&master);
    fresh.close();
    // Closing ends the handles taken from the system, while the system itself can still be
    // configured. After release even init is refused.
    EXPECT_EQ(master.setVolume(1.0f), ErrInvalidHandle);
    EXPECT_EQ(fresh.createSound("x.wav", 0, nullptr, &sound), ErrNotInitialized);
    EXPECT_EQ(fresh.setDSPBufferSize(256, 4), Ok);
    fresh.release();
    EXPECT_EQ(fresh.init(10, 0, nullptr), ErrInvalidHandle);
}

}  // namespace
}  // namespace audiokit::test

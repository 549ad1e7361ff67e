/*
 * Exercises the system object itself: recording, start-up settings, driver events, and mixing on a
 * live thread. The Recording tests run offline, where time moves only when render is called, so
 * record positions can be checked to the frame. The LiveSystem tests switch offline mode off and
 * let the mixer run by itself, so they poll the DSP clock or a counter until a ten second
 * deadline. Offline settings are global to the process: they are set before System_Create and
 * cleared after the system is released.
 */
#include "KitFixture.h"
#include "tests/support/TemporaryDirectory.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

namespace audiokit::test {
namespace {

// Makes an empty mono float sound to record into. The length is in bytes, four to a sample, so
// 2500 frames ask for 10000 bytes.
Sound recordTarget(System system, unsigned frames, int rate = 44100) {
    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = rate;
    info.format = FormatPcmFloat;
    info.length = frames * 4;
    Sound sound;
    EXPECT_EQ(system.createSound(nullptr, 0x448, &info, &sound), Ok);
    return sound;
}

std::vector<float> samplesOf(Sound sound) {
    void *first, *second;
    unsigned firstLength, secondLength;
    sound.lock(0, 1, &first, &second, &firstLength, &secondLength);
    unsigned bytes = 0;
    sound.getLength(&bytes, TimePcmBytes);
    std::vector<float> out(bytes / 4);
    sound.unlock(first, second, firstLength, secondLength);
    // Locking from 0 over the whole length means the range does not wrap, so the first pointer
    // covers all of it. The copy has to be made before the unlock, after which the pointer must
    // not be used.
    sound.lock(0, bytes, &first, &second, &firstLength, &secondLength);
    std::memcpy(out.data(), first, bytes);
    sound.unlock(first, second, firstLength, secondLength);
    return out;
}

// Offers two fake record drivers: driver 0 repeats a short signal held in memory, and driver 1
// reads a WAV file written to a temporary directory.
class Recording : public ::testing::Test {
protected:
    void SetUp() override {
        // Seven samples share no factor with a 500 frame target, so each pass of a looped
        // recording writes different values and a stale pass shows up.
        signal = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f};
        // 3000 frames, longer than the 2500 frame target, so the recording ends because the sound
        // is full and not because the file ran out.
        wav = sine(300, 44100, 3000, 0.5f);
        ASSERT_TRUE(WriteWav(dir.file("mic.wav"), wav, 1, 44100));
        OfflineSettings settings;
        settings.recordDrivers = {{"signal", caps::OutputFormatPcm16, 8000, 48000, {}, signal},
                                  {"file", caps::OutputFormatPcm16 | caps::OutputMultichannel, 44100, 44100,
                                   dir.file("mic.wav"), {}}};
        SetOfflineForTests(&settings);
        System_Create(&system);
        system.init(16, 0, nullptr);
    }
    void TearDown() override {
        // The system goes first, while the settings it was created under are still in force.
        // Passing null then takes the process out of offline mode for the tests that follow.
        system.release();
        SetOfflineForTests(nullptr);
    }

    // Throws the mixed audio away. It is called for its side effect: recording advances by the
    // number of frames rendered.
    void render(std::size_t frames) {
        std::vector<float> out(frames * 2);
        system.render(frames, out.data());
    }

    quorva::test::TemporaryDirectory dir;
    std::vector<float> signal, wav;
    System system;
};

TEST_F(Recording, DriversReportTheirNamesAndCapabilities) {
    int count = 0;
    system.getRecordNumDrivers(&count);
    EXPECT_EQ(count, 2);
    char name[8];
    ASSERT_EQ(system.getRecordDriverInfo(1, name, sizeof name), Ok);
    EXPECT_STREQ(name, "file");
    std::uint32_t caps = 0;
    int low = 0, high = 0;
    ASSERT_EQ(system.getRecordDriverCaps(0, &caps, &low, &high), Ok);
    EXPECT_EQ(low, 8000);
    EXPECT_EQ(high, 48000);
    // Drivers are numbered from 0, so with two of them index 2 is the first invalid one.
    EXPECT_EQ(system.getRecordDriverCaps(2, &caps, &low, &high), ErrInvalidParameter);
}

TEST_F(Recording, WithoutLoopItStopsAtTheEndOfTheSound) {
    Sound sound = recordTarget(system, 2500);
    ASSERT_EQ(system.recordStart(1, sound, false), Ok);
    bool recording = false;
    system.isRecording(1, &recording);
    EXPECT_TRUE(recording);
    render(1024);  // recording moves with the mixer, one block at a time
    unsigned position = 0;
    system.getRecordPosition(1, &position);
    EXPECT_EQ(position, 1024u);
    system.isRecording(1, &recording);
    EXPECT_TRUE(recording);
    // This brings the total to 3072 frames, but only 1476 more fit. Recording stops by itself and
    // the position stays at the sound's length, 2500, instead of going back to 0.
    render(2048);
    system.isRecording(1, &recording);
    EXPECT_FALSE(recording);
    system.getRecordPosition(1, &position);
    EXPECT_EQ(position, 2500u);
    const auto got = samplesOf(sound);
    for (std::size_t i = 0; i < got.size(); ++i) ASSERT_FLOAT_EQ(got[i], wav[i]) << i;
}

TEST_F(Recording, WithLoopItWrapsToTheStart) {
    Sound sound = recordTarget(system, 500);
    ASSERT_EQ(system.recordStart(0, sound, true), Ok);
    render(2048);  // four times round
    bool recording = false;
    system.isRecording(0, &recording);
    EXPECT_TRUE(recording);
    unsigned position = 0;
    system.getRecordPosition(0, &position);
    // 2048 frames are four full passes of 500 and 48 over. Frames 0 to 47 therefore hold the fifth
    // pass and the rest still hold the fourth.
    EXPECT_EQ(position, 2048u % 500u);
    const auto got = samplesOf(sound);
    // Frame 0 was last written by the signal's frame 2000, frame 100 by its frame 1600.
    EXPECT_FLOAT_EQ(got[0], signal[2000 % signal.size()]);
    EXPECT_FLOAT_EQ(got[100], signal[1600 % signal.size()]);
    system.recordStop(0);
    system.isRecording(0, &recording);
    EXPECT_FALSE(recording);
}

TEST_F(Recording, OnlyOpenUserSamplesTakeARecording) {
    const auto data = EncodeWav(std::vector<float>(100, 0.0f), 1, 44100);
    CreateSoundInfo info;
    // For a sound opened from memory the length is the size of the encoded file, header included,
    // unlike the sample bytes given in recordTarget.
    info.length = static_cast<unsigned>(data.size());
    Sound decoded;
    system.createSound(reinterpret_cast<const char*>(data.data()), mode::OpenMemory, &info, &decoded);
    EXPECT_EQ(system.recordStart(0, decoded, false), ErrInvalidParameter);
    // The target is a valid one here, so the driver index is the only thing that can be refused.
    EXPECT_EQ(system.recordStart(5, recordTarget(system, 100), false), ErrInvalidParameter);
}

int gDriverEvents = 0;
// A plain function has no test object to write to, so it counts in a global, which the test resets
// before installing it.
Result onSystemEvent(System, int type, void*, void*) {
    if (type == 0) ++gDriverEvents;
    return Ok;
}

TEST(SystemSetup, KeepsTheStartUpRecordAndReportsDriverChangesOnUpdate) {
    OfflineSettings settings;
    settings.outputDrivers = {{"speaker", caps::OutputFormatPcm16, Speaker5Point1}};
    SetOfflineForTests(&settings);
    System system;
    System_Create(&system);
    std::uint32_t caps = 0;
    int speakerMode = 0;
    ASSERT_EQ(system.getDriverCaps(0, &caps, nullptr, &speakerMode), Ok);
    EXPECT_EQ(speakerMode, Speaker5Point1);
    // Chosen before init. The device reports 5.1 speakers, yet the software format must come out
    // with 2 channels because this mode was asked for.
    ASSERT_EQ(system.setSpeakerMode(SpeakerMatrixStereo), Ok);
    const InitRecord record{2, 0, 1};
    ASSERT_EQ(system.init(100, 0, &record), Ok);
    InitRecord stored;
    system.getInitRecord(&stored);
    EXPECT_EQ(stored.sessionCategory, 2);
    EXPECT_EQ(stored.mixWithOthers, 1);
    int channels = 0;
    system.getSoftwareFormat(nullptr, nullptr, &channels, nullptr, nullptr, nullptr);
    EXPECT_EQ(channels, 2);

    gDriverEvents = 0;
    system.setCallback(onSystemEvent);
    // The changed driver list does not call back at once. The event waits for the next update, is
    // delivered there once, and a second update does not repeat it.
    system.setTestOutputDrivers({});
    EXPECT_EQ(gDriverEvents, 0);
    system.update();
    EXPECT_EQ(gDriverEvents, 1);
    int drivers = -1;
    system.getNumDrivers(&drivers);
    EXPECT_EQ(drivers, 0);
    system.update();
    EXPECT_EQ(gDriverEvents, 1);

    unsigned size = 0;
    TimeUnit unit{};
    // Size and unit must come back as the pair that was set, with no conversion to another unit.
    system.setStreamBufferSize(64000, TimeRawBytes);
    system.getStreamBufferSize(&size, &unit);
    EXPECT_EQ(size, 64000u);
    EXPECT_EQ(unit, TimeRawBytes);
    system.release();
    SetOfflineForTests(nullptr);
}

TEST(SystemSetup, ErrorTextsNameEveryResult) {
    for (Result r : {Ok, ErrSeekFailed, ErrEndOfFile, ErrUnsupportedFormat, ErrInvalidParameter, ErrNotReady,
                     ErrInvalidHandle, ErrNotInitialized, ErrChannelLimit, ErrFileNotFound, ErrCorruptData, ErrNoDevice})
        EXPECT_STRNE(ErrorString(r), "Unknown error.") << r;
    // A value outside the listed results gets the fallback text, which is the text the loop uses
    // to spot a result without its own.
    EXPECT_STREQ(ErrorString(static_cast<Result>(-5)), "Unknown error.");
}

TEST(LiveSystem, TheNoSoundOutputMixesOnItsOwnThreadIntoANullSink) {
    SetOfflineForTests(nullptr);
    System system;
    System_Create(&system);
    ASSERT_EQ(system.setOutput(OutputNoSound), Ok);
    ASSERT_EQ(system.init(8, 0, nullptr), Ok);
    std::vector<float> out(16);
    EXPECT_EQ(system.render(8, out.data()), ErrInvalidParameter);  // only offline systems render on call

    const auto data = EncodeWav(std::vector<float>(44100, 0.5f), 1, 44100);
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(data.size());
    Sound sound;
    // Looping keeps the one second sound alive however long the wait below takes, so the channel
    // must still be playing when it is checked.
    system.createSound(reinterpret_cast<const char*>(data.data()), mode::OpenMemory | mode::LoopNormal, &info, &sound);
    Channel channel;
    system.playSound(-1, sound, false, &channel);
    unsigned high = 0, low = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The low word is enough here, since the high one stays 0 until 2^32 frames have passed. The
    // deadline turns a stuck mixer into a failed check instead of a hang.
    while (low < 4096 && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        system.getDSPClock(&high, &low);
    }
    EXPECT_GE(low, 4096u);
    bool playing = false;
    EXPECT_EQ(channel.isPlaying(&playing), Ok);
    ASSERT_EQ(system.close(), Ok);
    // Closing the system ends its channels, so a handle that worked a moment ago must now be
    // reported as invalid.
    EXPECT_EQ(channel.isPlaying(&playing), ErrInvalidHandle);
    system.release();
}

TEST(LiveSystem, LockDSPHoldsTheMixerStillAndSchedulingUnderItGoesOn) {
    SetOfflineForTests(nullptr);
    System system;
    System_Create(&system);
    system.setOutput(OutputNoSound);
    ASSERT_EQ(system.init(8, 0, nullptr), Ok);
    // Joins the two 32-bit halves so that times can be added and compared as one number.
    auto clock = [&] {
        unsigned high = 0, low = 0;
        system.getDSPClock(&high, &low);
        return (static_cast<std::uint64_t>(high) << 32) | low;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // Waits for the first mixed block. A clock that had not started would also stand still, and
    // the lock would then prove nothing.
    while (clock() == 0 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));

    const auto data = EncodeWav(std::vector<float>(4410, 0.5f), 1, 44100);
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(data.size());
    Sound sound;
    system.createSound(reinterpret_cast<const char*>(data.data()), mode::OpenMemory, &info, &sound);
    ASSERT_EQ(system.lockDSP(), Ok);
    // Read under the lock, so it cannot move on before the start time is worked out from it.
    const std::uint64_t held = clock();
    Channel channel;
    system.playSound(-1, sound, true, &channel);
    const std::uint64_t start = held + 2048;
    // The channel is still paused, so it cannot begin before its start time is set. The 64-bit
    // time goes in as high and low words.
    channel.setDelay(1, static_cast<unsigned>(start >> 32), static_cast<unsigned>(start));
    channel.setPaused(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(clock(), held);
    ASSERT_EQ(system.unlockDSP(), Ok);
    // The sound needs 4410 frames from its start, so 8192 leaves room for it to end and for its
    // handle to be retired.
    while (clock() < start + 8192 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    EXPECT_GE(clock(), start + 8192);
    bool playing;
    EXPECT_EQ(channel.isPlaying(&playing), ErrInvalidHandle);  // played its 4410 frames and ended
    system.release();
}

// The stream thread writes these while the test reads them, so they are atomic. gMainThread is set
// before the system exists and not changed afterwards.
std::atomic<int> gStreamReads{0};
std::atomic<bool> gReadOnMainThread{false};
std::thread::id gMainThread;
// Fills the buffer with a constant; the size arrives in bytes, hence the division by 4. It notes
// any call made on the main thread in a flag that is never cleared, so one early call is enough to
// fail the check.
Result steadyStream(Sound sound, void* data, unsigned bytes) {
    if (std::this_thread::get_id() == gMainThread) gReadOnMainThread = true;
    void* user = nullptr;
    sound.getUserData(&user);  // as the engine's clip callback does, while the main thread may hold the mixer lock
    auto* out = static_cast<float*>(data);
    std::fill(out, out + bytes / 4, 0.25f);
    ++gStreamReads;
    return Ok;
}

TEST(LiveSystem, StreamCallbacksRunOnTheStreamThreadAndStopWithRelease) {
    SetOfflineForTests(nullptr);
    gMainThread = std::this_thread::get_id();
    System system;
    System_Create(&system);
    system.setOutput(OutputNoSound);
    ASSERT_EQ(system.init(8, 0, nullptr), Ok);
    CreateSoundInfo info;
    info.channels = 1;
    info.defaultFrequency = 44100;
    info.format = FormatPcmFloat;
    info.length = 44100 * 4;
    info.pcmRead = steadyStream;
    Sound stream;
    ASSERT_EQ(system.createSound(nullptr, mode::OpenUser | mode::CreateStream | mode::LoopNormal, &info, &stream), Ok);
    Channel channel;
    system.playSound(-1, stream, false, &channel);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (gStreamReads < 4 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    EXPECT_GE(gStreamReads, 4);
    EXPECT_FALSE(gReadOnMainThread);
    // Restarting the stream while its callback runs neither deadlocks nor stops it.
    for (int i = 0; i < 20; ++i) {
        // Plays the stream again over a channel that may be in the middle of a read. The short
        // sleep lets the stream thread run between restarts.
        ASSERT_EQ(system.playSound(-1, stream, false, &channel), Ok);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_EQ(stream.release(), Ok);
    // The count is taken after release returns and must then stay still for 30 ms. The system is
    // still running, so it is the release of the sound that stops the callbacks.
    const int reads = gStreamReads;
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(gStreamReads, reads);
    system.release();
}

}  // namespace
}  // namespace audiokit::test

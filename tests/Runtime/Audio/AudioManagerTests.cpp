/*
 * Takes the audio manager through loading, start-up, restarts, shutdown and microphone recording
 * with the kit rendering offline. The driver lists in m_Settings are put in place before Load,
 * because Load ends with FinishLoad, which starts the system with them. Managers are collected in
 * m_Managers and destroyed in TearDown while the offline settings are still installed.
 * MicrophoneTest adds record drivers and resets the shared user authorization after each test.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <string>
#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioScriptBuffers.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

// Every kit system made while the fixture lives renders offline with these drivers.
class AudioManagerTest : public ::testing::Test
{
protected:
    void UseOutputDrivers(std::vector<audiokit::TestOutputDriver> drivers)
    {
        m_Settings.outputDrivers = std::move(drivers);
        // Hands over the address of a fixture member, which is why TearDown passes null before the
        // fixture goes away.
        audiokit::SetOfflineForTests(&m_Settings);
    }
    void SetUp() override { UseOutputDrivers({audiokit::TestOutputDriver{}}); }
    void TearDown() override
    {
        for (AudioManager* manager : m_Managers)
            DestroyObjectLocked(manager);
        audiokit::SetOfflineForTests(nullptr);
    }

    // A manager loaded from its six stored fields, so start-up runs as after loading.
    AudioManager& Load(float volume, int speakerMode, int dspBufferSize)
    {
        AudioManager* manager = NewTestObject<AudioManager>();
        m_Managers.push_back(manager);
        std::vector<std::uint8_t> bytes;
        // Copies the raw bytes of whatever type it is given, so the argument's type sets the
        // field's size. Each field is four bytes: a double literal in place of 1.0f would shift
        // everything after it.
        const auto append = [&bytes](const auto& value) {
            const auto* raw = reinterpret_cast<const std::uint8_t*>(&value);
            bytes.insert(bytes.end(), raw, raw + sizeof(value));
        };
        append(volume);
        append(1.0f);
        append(347.0f);
        append(1.0f);
        append(static_cast<std::int32_t>(speakerMode));
        append(static_cast<std::int32_t>(dspBufferSize));
        ReadObjectBytes(*manager, bytes);
        // ReadObjectBytes fills the fields; this call then starts the system from them, so the
        // order cannot be swapped.
        manager->FinishLoad(0);
        return *manager;
    }

    audiokit::OfflineSettings m_Settings;
    std::vector<AudioManager*> m_Managers;
};

namespace
{
audiokit::TestOutputDriver DriverWithMode(int speakerMode)
{
    audiokit::TestOutputDriver driver;
    driver.speakerMode = speakerMode;
    return driver;
}
} // namespace

TEST_F(AudioManagerTest, StoredFieldsRoundTripByteExact)
{
    AudioManager& manager = Load(0.5f, 5, 512);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(manager);
    ASSERT_EQ(bytes.size(), 24u);
    // Loaded with other values than the source, so matching bytes can come from the read alone.
    AudioManager& copy = Load(1.0f, 2, 0);
    ReadObjectBytes(copy, bytes);
    EXPECT_EQ(WriteObjectBytes(copy), bytes);
    EXPECT_EQ(copy.GetSpeakerMode(), 5);
    EXPECT_EQ(copy.GetDSPBufferSizeSetting(), 512);
}

TEST_F(AudioManagerTest, StartUpWithoutDriversUsesTheNoSoundOutputAndRuns)
{
    // Replaces the single default driver from SetUp, and has to come before Load. Start-up falls
    // back instead of failing: there is a system, the volume is kept and Update leaves no error.
    UseOutputDrivers({});
    AudioManager& manager = Load(0.75f, 2, 0);
    ASSERT_TRUE(manager.GetSystem());
    int output = 0;
    manager.GetSystem().getOutput(&output);
    EXPECT_EQ(output, 2);
    EXPECT_FLOAT_EQ(manager.GetVolume(), 0.75f);
    manager.Update();
    EXPECT_EQ(manager.GetLastError(), 0);
}

TEST_F(AudioManagerTest, SpeakerModeFollowsTheDriverOnlyWhenItHasFewerSpeakers)
{
    const struct
    {
        int driverMode;
        int defaultMode;
        int active;
    } cases[] = {{2, 5, 2}, {2, 7, 7}, {6, 5, 5}, {1, 2, 1}};
    // The numbers are modes, not speaker counts. With a driver in mode 2, default 5 gives way to 2
    // but default 7 stays, so comparing the mode numbers themselves would give the wrong answer.
    for (const auto& c : cases)
    {
        UseOutputDrivers({DriverWithMode(c.driverMode)});
        AudioManager& manager = Load(1.0f, c.defaultMode, 0);
        int kitMode = -1;
        manager.GetSystem().getSpeakerMode(&kitMode);
        EXPECT_EQ(kitMode, c.active) << c.driverMode << " " << c.defaultMode;
        // The caps report the driver's own mode even when the default won, as with driver 6 and
        // default 5.
        EXPECT_EQ(manager.GetSpeakerModeCaps(), c.driverMode);
    }
}

TEST_F(AudioManagerTest, StartUpMakesTheOwnGroupAndScriptBuffers)
{
    AudioManager& manager = Load(1.0f, 2, 1024);
    float volume = 0.0f;
    manager.GetChannelGroup().getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 1.0f);
    unsigned length = 0;
    manager.GetSystem().getDSPBufferSize(&length, nullptr);
    EXPECT_EQ(length, 1024u);
    int outputChannels = 0;
    int maxInputChannels = 0;
    // Null is passed for the values this test does not need.
    manager.GetSystem().getSoftwareFormat(nullptr, nullptr, &outputChannels, &maxInputChannels, nullptr, nullptr);
    ASSERT_NE(manager.GetScriptBuffers(), nullptr);
    EXPECT_EQ(manager.GetScriptBuffers()->GetClipReaderCapacity(), 4096u);
    // The filter buffer holds one DSP block of 1024 frames for the larger of the output and input
    // channel counts; with 2 channels that would be 2048 samples.
    EXPECT_EQ(manager.GetScriptBuffers()->GetFilterCapacity(),
              1024u * static_cast<unsigned>(std::max(outputChannels, maxInputChannels)));
    unsigned streamBuffer = 0;
    audiokit::TimeUnit unit{};
    manager.GetSystem().getStreamBufferSize(&streamBuffer, &unit);
    EXPECT_EQ(streamBuffer, 64000u);
}

TEST_F(AudioManagerTest, ABadDSPBufferEndsStartUpWithTheKitsText)
{
    // In place before Load, since the message is logged during start-up.
    LogCapture log;
    AudioManager& manager = Load(1.0f, 2, 3);
    EXPECT_NE(manager.GetLastError(), 0);
    EXPECT_TRUE(log.Contains(std::string("audiokit failed to set DSP Buffer size ... ") +
                             manager.GetLastErrorString()));
    // Start-up stops at the refused buffer size, before the script buffers are made.
    EXPECT_EQ(manager.GetScriptBuffers(), nullptr);
}

TEST_F(AudioManagerTest, ChangingTheSpeakerModeRestartsTheSystem)
{
    // The driver must allow mode 5. With one in mode 2 the request would be cut back to 2, as the
    // speaker mode cases above show.
    UseOutputDrivers({DriverWithMode(6)});
    AudioManager& manager = Load(1.0f, 2, 0);
    manager.SetSpeakerMode(5);
    EXPECT_EQ(manager.GetActiveSpeakerMode(), 5);
    int kitMode = -1;
    manager.GetSystem().getSpeakerMode(&kitMode);
    EXPECT_EQ(kitMode, 5);
    EXPECT_NE(manager.GetScriptBuffers(), nullptr);
}

TEST_F(AudioManagerTest, VolumeReachesTheMasterGroupOnlyWithASystem)
{
    // Never loaded, so it has no system: the new volume is dropped and the getter keeps returning
    // 1.
    AudioManager* bare = NewTestObject<AudioManager>();
    m_Managers.push_back(bare);
    bare->SetVolume(0.25f);
    EXPECT_FLOAT_EQ(bare->GetVolume(), 1.0f);

    AudioManager& manager = Load(1.0f, 2, 0);
    manager.SetVolume(0.25f);
    audiokit::ChannelGroup master;
    // Read from the kit's master group, so the check covers what the mix uses as well as the
    // manager's own field.
    manager.GetSystem().getMasterChannelGroup(&master);
    float volume = 0.0f;
    master.getVolume(&volume);
    EXPECT_FLOAT_EQ(volume, 0.25f);
    EXPECT_FLOAT_EQ(manager.GetVolume(), 0.25f);
}

TEST_F(AudioManagerTest, ShutdownClosesTheKitAndFreesTheScriptBuffersEvenWithoutASystem)
{
    AudioManager* bare = NewTestObject<AudioManager>();
    m_Managers.push_back(bare);
    // Shutting down a manager that was never started must get through without a system to close.
    bare->ShutdownAudio();
    EXPECT_EQ(bare->GetScriptBuffers(), nullptr);

    AudioManager& manager = Load(1.0f, 2, 0);
    manager.ShutdownAudio();
    EXPECT_EQ(manager.GetScriptBuffers(), nullptr);
    audiokit::ChannelGroup master;
    // The system handle can still be called after shutdown, but the kit answers that it is not
    // initialized until the restart.
    EXPECT_EQ(manager.GetSystem().getMasterChannelGroup(&master), audiokit::ErrNotInitialized);
    manager.RestartAudioSystem();
    EXPECT_EQ(manager.GetSystem().getMasterChannelGroup(&master), audiokit::Ok);
}

TEST_F(AudioManagerTest, InvalidScriptSettingsLogAndStillRestart)
{
    LogCapture log;
    AudioManager& manager = Load(1.0f, 2, 0);
    // The refused rate is logged and the restart goes on; the script buffers checked further down
    // show that the manager ends up running after both refusals.
    manager.SetOutputSampleRate(1);
    EXPECT_TRUE(log.Contains("1Hz is an invalid output samplerate for this platform"));
    manager.SetDSPBufferSize(3, 1);
    EXPECT_TRUE(log.Contains("DSP ringbuffer of 3 samples (x 1) is invalid for this platform"));
    EXPECT_NE(manager.GetScriptBuffers(), nullptr);

    // A valid rate is still accepted after the two refused settings.
    manager.SetOutputSampleRate(22050);
    EXPECT_EQ(manager.GetOutputSampleRate(), 22050);
}

TEST_F(AudioManagerTest, DeviceListChangeSelectsTheFirstDriver)
{
    AudioManager& manager = Load(1.0f, 2, 0);
    // Called directly in the kit's place, with the event number as second argument. Both events
    // must answer Ok, since the result goes back to the kit.
    EXPECT_EQ(AudioManager::SystemCallback(manager.GetSystem(), 1, nullptr, nullptr), audiokit::Ok);
    EXPECT_EQ(AudioManager::SystemCallback(manager.GetSystem(), 0, nullptr, nullptr), audiokit::Ok);
    // Starts at -1 so that the 0 expected below has to be written by getDriver.
    int driver = -1;
    manager.GetSystem().getDriver(&driver);
    EXPECT_EQ(driver, 0);
}

class MicrophoneTest : public AudioManagerTest
{
protected:
    AudioManager& LoadWithRecordDrivers(std::vector<audiokit::TestRecordDriver> drivers)
    {
        // The output drivers set in SetUp stay in m_Settings, so the system gets both lists. Both
        // must be there before Load starts it.
        m_Settings.recordDrivers = std::move(drivers);
        audiokit::SetOfflineForTests(&m_Settings);
        return Load(1.0f, 2, 0);
    }
    void TearDown() override
    {
        // Some tests narrow the authorization to the web cam. It is shared state, so without the
        // reset the next test would inherit it.
        GetUserAuthorizationManager().Reset();
        AudioManagerTest::TearDown();
    }
};

TEST_F(MicrophoneTest, DriversSharingANameGetACounter)
{
    audiokit::TestRecordDriver driver;
    driver.name = "X";
    AudioManager& manager = LoadWithRecordDrivers({driver, driver, driver});
    // The first driver keeps its name and the later ones get 1 and 2. The position in this list is
    // the device ID, so "X 2" maps to 2, and an unknown name falls back to device 0.
    EXPECT_EQ(manager.GetRecordDevices(), (std::vector<std::string>{"X", "X 1", "X 2"}));
    EXPECT_EQ(manager.GetMicrophoneDeviceID("X 2"), 2);
    EXPECT_EQ(manager.GetMicrophoneDeviceID("unknown"), 0);
}

TEST_F(MicrophoneTest, WithoutAuthorizationThereAreNoDevices)
{
    audiokit::TestRecordDriver driver;
    driver.name = "X";
    AudioManager& manager = LoadWithRecordDrivers({driver});
    // Authorizes the web cam alone, so the driver exists but is not listed.
    GetUserAuthorizationManager().SetAuthorizedModes(UserAuthorizationManager::kWebCam);
    EXPECT_TRUE(manager.GetRecordDevices().empty());
}

TEST_F(MicrophoneTest, RecordBufferSizeComesFromTheDriverFormatAndRefusesOverflow)
{
    LogCapture log;
    audiokit::TestRecordDriver driver;
    driver.name = "X";
    AudioManager& manager = LoadWithRecordDrivers({driver});
    // 10 seconds at 44100 Hz is 441000 frames, at 2 bytes each 882000 bytes.
    audiokit::Sound sound = manager.CreateRecordSound(0, 10, 44100);
    ASSERT_TRUE(sound);
    unsigned bytes = 0;
    sound.getLength(&bytes, audiokit::TimePcmBytes);
    EXPECT_EQ(bytes, 882000u);
    sound.release();

    // 100000 * 48000 * 2 is 9.6 billion bytes, more than a 32-bit unsigned length can hold, so no
    // sound is made and one message is logged.
    EXPECT_FALSE(manager.CreateRecordSound(0, 100000, 48000));
    EXPECT_EQ(log.Count(), 1u);
    // Device 7 does not exist, so the kit's own error code and text end up in the message.
    manager.CreateRecordSound(7, 1, 8000);
    EXPECT_TRUE(log.Contains(std::string("Failed to get record driver caps. result=") +
                             std::to_string(audiokit::ErrInvalidParameter) + " (" +
                             audiokit::ErrorString(audiokit::ErrInvalidParameter) + ")"));
    // Making a record sound does not start a recording.
    EXPECT_FALSE(manager.IsRecording(0));
    EXPECT_EQ(manager.GetRecordPosition(0), 0u);
}

TEST_F(MicrophoneTest, StartRecordChecksLengthThenFrequencyAndMakesAMicrophoneClip)
{
    audiokit::TestRecordDriver driver;
    driver.name = "X";
    driver.signal = {0.5f};
    AudioManager& manager = LoadWithRecordDrivers({driver});
    {
        // Lives in its own block, so the capture near the end of the test counts from zero.
        LogCapture log;
        // Length and frequency are both zero here, yet the length message is the one logged; the
        // frequency is reached once the length passes.
        EXPECT_EQ(manager.StartRecord(0, false, 0, 0), nullptr);
        EXPECT_EQ(manager.StartRecord(0, false, 1, 0), nullptr);
        EXPECT_EQ(log.Messages(), (std::vector<std::string>{"Length of the recording must be greater than zero (0)",
                                                            "Frequency must be greater than zero (0)"}));
    }
    // The unknown name gives device 0, so recording starts on the first driver.
    AudioClip* clip = manager.StartRecord(manager.GetMicrophoneDeviceID("unknown"), true, 1, 8000);
    ASSERT_NE(clip, nullptr);
    EXPECT_STREQ(clip->GetName(), "Microphone");
    EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoaded);
    EXPECT_EQ(clip->GetChannelCount(), 1);
    EXPECT_EQ(clip->GetFrequency(), 8000);
    // One second at 8000 Hz.
    EXPECT_EQ(clip->GetSampleCount(), 8000u);
    EXPECT_FALSE(clip->Is3D());
    EXPECT_TRUE(manager.IsRecording(0));
    // Recording is ended before the clip it fills is destroyed. The test destroys the clip itself,
    // as TearDown knows just the managers.
    manager.EndRecord(0);
    EXPECT_FALSE(manager.IsRecording(0));
    DestroyObjectLocked(clip);

    LogCapture log;
    GetUserAuthorizationManager().SetAuthorizedModes(UserAuthorizationManager::kWebCam);
    // A missing authorization returns null without a message, unlike the bad arguments above.
    EXPECT_EQ(manager.StartRecord(0, false, 1, 8000), nullptr);
    EXPECT_EQ(log.Count(), 0u);
}

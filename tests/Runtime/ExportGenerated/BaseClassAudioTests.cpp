/*
 * Drives audio sources, clips, the listener and microphones from managed cases and checks the
 * results on the native channels. Offline audio is started for each test, after the scripting
 * environment, and nothing sounds or records until a test renders it. Sources made by a case are
 * remembered by instance ID, so TearDown can destroy their game objects before the audio manager
 * stops. Values the engine or the kit refuses are checked through the captured log.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/UserAuthorizationManager.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Scripts' audio with the kit rendering offline, two record drivers named "Mic".
class AudioBindingTest : public BindingTest
{
protected:
    void SetUp() override
    {
        BindingTest::SetUp();
        audiokit::TestRecordDriver mic;
        mic.name = "Mic";
        mic.signal = {0.5f};
        // The same driver twice: with equal names the recording devices have to be told apart in
        // some other way by the code that lists them.
        m_Settings.recordDrivers = {mic, mic};
        m_Audio.emplace(m_Settings);
    }
    void TearDown() override
    {
        for (int instanceID : m_Speakers)
        {
            // Looked up by ID because a game object may already be gone; the lookup then gives
            // null and the entry is skipped.
            if (auto* gameObject = DynamicCast<GameObject>(LookUpLoadedObject(instanceID)))
                DestroyGameObjectHierarchy(*gameObject);
        }
        // Takes back any rights a test has set, so they don't carry over to the next one.
        GetUserAuthorizationManager().Reset();
        m_Audio.reset();
        BindingTest::TearDown();
    }
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("AudioCases"), method, arguments);
    }
    // The native source of a source a case made and returned; its game object
    // goes with the test.
    AudioSource& SourceFrom(const char* method, std::initializer_list<void*> arguments = {})
    {
        MonoObject* managed = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("AudioCases"), method, arguments, &managed), "");
        auto* source = static_cast<AudioSource*>(GetNativeObjectOfManaged(&managed));
        EXPECT_NE(source, nullptr);
        // Remembers the game object instead of the source, since the whole hierarchy is destroyed
        // in TearDown.
        m_Speakers.push_back(source->GetGameObject()->GetInstanceID());
        return *source;
    }

    std::vector<int> m_Speakers;

    audiokit::OfflineSettings m_Settings;
    std::optional<ScopedOfflineAudioManager> m_Audio;
};

TEST_F(AudioBindingTest, SourceSettingsAreClampedAsTheEngineClampsThem)
{
    EXPECT_EQ(Run("SourceSettingsAreClamped"), "");
}

TEST_F(AudioBindingTest, PlayingFollowsTheClipPauseAndTime)
{
    LogCapture log;
    EXPECT_EQ(Run("PlayingFollowsTheClip"), "");
    // Counts messages of any kind: the case has to run without logging anything.
    EXPECT_EQ(log.Count(), 0u) << "a one-shot of no clip is silent";
}

TEST_F(AudioBindingTest, TheOldRolloffAccessorsOnlyLog)
{
    LogCapture log;
    EXPECT_EQ(Run("TheOldRolloffModelIsGone"), "");
    for (const char* name : {"minVolume", "maxVolume", "rolloffFactor"})
        EXPECT_TRUE(log.Contains(std::string(name) +
                                 " is not supported anymore. Use min-, maxDistance and rolloffMode instead."));
}

TEST_F(AudioBindingTest, ClipDataRoundTripsAndStreamedClipsRefuseIt)
{
    LogCapture log;
    EXPECT_EQ(Run("ClipDataRoundTrips"), "");
    EXPECT_EQ(Run("StreamedClipsRefuseData"), "");
    EXPECT_TRUE(log.Contains("Cannot get data from streamed sample"));
    EXPECT_TRUE(log.Contains("Cannot set data on streamed sample"));
}

TEST_F(AudioBindingTest, AClipWithoutChannelsIsReportedInsteadOfDividedBy)
{
    LogCapture log;
    EXPECT_EQ(Run("AClipWithoutChannelsMovesNothing"), "");
    // Compares the full list, so the message must appear exactly twice and nothing else may be
    // logged.
    EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "The audio clip has no channels: no sample data can be "
                                                            "moved.")));
}

TEST_F(AudioBindingTest, TheListenerAndTheOutputSettings)
{
    EXPECT_EQ(Run("ListenerAndSettings"), "");
}

TEST_F(AudioBindingTest, MicrophonesAreToldApartByName)
{
    LogCapture log;
    EXPECT_EQ(Run("MicrophonesByName"), "");
    EXPECT_TRUE(log.Contains("Length of the recording must be greater than zero (0)"));
}

TEST_F(AudioBindingTest, PitchTimeAndOneShotScaleReachTheChannels)
{
    AudioSource& source = SourceFrom("PlayLowClip");
    ASSERT_TRUE(source.GetChannel());
    float frequency = 0.0f;
    source.GetChannel().getFrequency(&frequency);
    // The channel's frequency is the clip's rate times the pitch: 22,050 x 2 = 44,100.
    EXPECT_FLOAT_EQ(frequency, 44100.0f) << "pitch 2 on a 22,050 Hz clip";
    unsigned position = 0;
    source.GetChannel().getPosition(&position, audiokit::TimeMs);
    // Asked in milliseconds, so the source stands at 1.5 seconds.
    EXPECT_EQ(position, 1500u);
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    float volume = 0.0f;
    source.GetOneShotChannel(0).getVolume(&volume);
    // The one-shot has its own channel, whose volume is the product of both factors: 0.8 x 0.5 =
    // 0.4.
    EXPECT_FLOAT_EQ(volume, 0.4f) << "volume 0.8 at scale 0.5";
}

TEST_F(AudioBindingTest, ADelayIsCountedAtTheMixingRate)
{
    // The output rate is changed before the source is made, so its delay is worked out at the new
    // rate.
    int rate = 22050;
    EXPECT_EQ(Run("SetOutputRate", {&rate}), "");
    std::uint64_t delay = 44100;
    AudioSource& source = SourceFrom("PlayLate", {&delay});
    // The delay is given in samples at 44,100 Hz. 44,100 of them are one second, which is 22,050
    // samples at the current output rate.
    EXPECT_EQ(source.GetScheduledDelay(), 22050u);

    LogCapture log;
    rate = 1;
    EXPECT_EQ(Run("SetOutputRate", {&rate}), "");
    EXPECT_TRUE(log.Contains("1Hz is an invalid output samplerate for this platform"));
}

TEST_F(AudioBindingTest, TheListenerPausesEverySource)
{
    AudioSource& source = SourceFrom("PlayLowClip");
    // Asks the kit's channel each time, so the check sees what the pause did to the playback and
    // not just a flag on the listener.
    const auto channelPaused = [&source] {
        bool paused = false;
        source.GetChannel().getPaused(&paused);
        return paused;
    };
    for (const bool pause : {true, false})
    {
        // A managed bool is passed as the address of a MonoBoolean, so the loop value is copied
        // into one first.
        MonoBoolean flag = pause;
        EXPECT_EQ(Run("SetListenerPause", {&flag}), "");
        EXPECT_EQ(channelPaused(), pause);
    }
}

TEST_F(AudioBindingTest, WithoutTheMicrophoneRightThereIsNoMicrophone)
{
    // Grants the camera alone, which leaves the microphone without permission; TearDown resets
    // this.
    GetUserAuthorizationManager().SetAuthorizedModes(UserAuthorizationManager::kWebCam);
    EXPECT_EQ(Run("NoMicrophoneWithoutTheRight"), "");
}

TEST_F(AudioBindingTest, SampleArraysAreLeftToTheKitsRules)
{
    AudioSource& stopped = SourceFrom("MakeStoppedSource");
    MonoObject* managed = WrapNativeObject(&stopped);
    EXPECT_EQ(Run("SampleArraysFollowTheKitsRules", {managed}), "");
}

TEST_F(AudioBindingTest, ABufferTheKitRefusesIsReported)
{
    LogCapture log;
    int length = 3;
    int count = 1;
    EXPECT_EQ(Run("SetDSPBufferSize", {&length, &count}), "");
    EXPECT_TRUE(log.Contains("DSP ringbuffer of 3 samples (x 1) is invalid for this platform"));
}

TEST_F(AudioBindingTest, TheRecordPositionAdvancesWithTheRender)
{
    MonoObject* clip = nullptr;
    ASSERT_EQ(CallManagedStatic(ScriptClass("AudioCases"), "StartMic", {}, &clip), "");
    ASSERT_NE(clip, nullptr);
    // Gives the position in the recording, or -1 when the call returned nothing.
    const auto position = [] {
        MonoObject* boxed = nullptr;
        EXPECT_EQ(CallManagedStatic(ScriptClass("AudioCases"), "MicPosition", {}, &boxed), "");
        return boxed != nullptr ? *static_cast<int*>(mono_object_unbox(boxed)) : -1;
    };
    const int before = position();
    // Room for 4096 frames of two channels, 8192 floats in all.
    std::vector<float> mix(2 * 4096);
    // Offline, time passes only as audio is rendered, so this call is what moves the recording
    // forward.
    m_Audio->Get()->GetSystem().render(4096, mix.data());
    EXPECT_GT(position(), before);
    // The recorded clip belongs to no game object in the TearDown list, so it is destroyed here.
    DestroyObjectLocked(GetNativeObjectOfManaged(&clip));
}

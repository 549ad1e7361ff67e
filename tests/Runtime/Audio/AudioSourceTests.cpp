/*
 * Drives AudioSource through the audio manager and checks what reaches the channels: rolloff,
 * scheduling, delays, pausing, one-shots, group routing, storage and velocity. SetUp assigns the
 * clip before a test body runs, so MakeSource can hand it to the sources it builds. Play creates a
 * paused channel and queues the source with the manager; m_Manager->Update() then starts it, so it
 * matters on which side of an Update a check stands. Results are read back from the source, from
 * the manager's lists or from the channel itself.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioChorusFilter.h"
#include "Runtime/Audio/AudioListener.h"
#include "Runtime/Audio/AudioLowPassFilter.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "tests/Runtime/Audio/AudioGameObjectTestSupport.h"
#include "tests/Runtime/GameCode/GameCodeTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Sources on game objects beside a started manager, playing a one-second
// 16-bit clip, with a clock the test sets.
class AudioSourceTest : public AudioGameObjectTestBase
{
protected:
    void SetUp() override
    {
        AudioGameObjectTestBase::SetUp();
        StoredClip stored;
        // 8000 mono frames at 8000 Hz last one second, so a time of 0.5 s is frame 4000. The
        // second 8000 in the vector is the constant sample value.
        stored.data = MakeWav16(std::vector<std::int16_t>(8000, 8000), 1, 8000);
        m_Clip = &LoadClip(stored);
    }
    // Returns a source that already holds the clip. Tests of a source without one call Make
    // directly instead.
    AudioSource& MakeSource(const char* name = "source")
    {
        AudioSource& source = *Make(name, {"Transform", "AudioSource"}).QueryComponent<AudioSource>();
        source.SetClip(m_Clip);
        return source;
    }
    static bool Paused(audiokit::Channel channel)
    {
        // Starts as false, so a channel that leaves it unwritten reads as not paused.
        bool paused = false;
        channel.getPaused(&paused);
        return paused;
    }

    // The velocity test sets invDeltaTime here before an Update, which fixes the frame time that a
    // movement is divided by.
    FakeTimeManager m_Time;
    AudioClip* m_Clip = nullptr;
};

TEST_F(AudioSourceTest, RolloffFollowsTheModeDistancesAndScale)
{
    AudioSource& source = MakeSource();
    // Past the minimum, mode 0 gives min / distance and doesn't hold at the maximum: 1 / 1000 is
    // 0.001, where holding at 500 would give 0.002. Mode 1 falls in a straight line: (9 - 5) / (9
    // - 1) = 0.5. Mode 2 reads the curve at distance / max: 125 / 500 = 0.25, where the ease from
    // 1 to 0 gives 1 - (3 * 0.0625 - 2 * 0.015625) = 0.84375. The rows with a zero or empty range
    // pin the results where a plain division would have a zero divisor.
    const struct
    {
        const char* name;
        int mode;
        float minDistance;
        float maxDistance;
        float distance;
        float expected;
    } cases[] = {
        {"log inside min", 0, 1.0f, 500.0f, 0.5f, 1.0f},
        {"log at 2", 0, 1.0f, 500.0f, 2.0f, 0.5f},
        {"log past max", 0, 1.0f, 500.0f, 1000.0f, 0.001f},
        {"log min 0 at 0", 0, 0.0f, 500.0f, 0.0f, 0.0f},
        {"linear inside min", 1, 1.0f, 9.0f, 0.5f, 1.0f},
        {"linear half way", 1, 1.0f, 9.0f, 5.0f, 0.5f},
        {"linear past max", 1, 1.0f, 9.0f, 20.0f, 0.0f},
        {"linear max equals min", 1, 4.0f, 4.0f, 100.0f, 1.0f},
        {"custom at 0", 2, 1.0f, 500.0f, 0.0f, 1.0f},
        {"custom at a quarter", 2, 1.0f, 500.0f, 125.0f, 0.84375f},
        {"custom past max", 2, 1.0f, 500.0f, 800.0f, 0.0f},
        {"custom max 0", 2, 0.0f, 0.0f, 3.0f, 1.0f},
    };
    source.CheckConsistency();
    for (const auto& c : cases)
    {
        source.SetRolloffMode(c.mode);
        source.SetMinDistance(c.minDistance);
        source.SetMaxDistance(c.maxDistance);
        EXPECT_NEAR(source.CalculateRolloff(c.distance), c.expected, 1e-6f) << c.name;
    }
    source.SetRolloffMode(0);
    source.SetMinDistance(1.0f);
    source.SetMaxDistance(500.0f);
    audiokit::Channel none;
    // A channel with no source behind it answers 0, although the source set up above would give 1
    // / 2 = 0.5 at this distance.
    EXPECT_FLOAT_EQ(AudioSource::RolloffCallback(none, 2.0f), 0.0f);
}

TEST_F(AudioSourceTest, AnAddedSourceStartsFromTheDefaultCustomCurves)
{
    AudioSource& source = *Make("added", {"Transform", "AudioSource"}).QueryComponent<AudioSource>();
    // No curve has been set, so these counts are the defaults: two keys for the rolloff ramp, and
    // a single key where one value holds over the whole range.
    EXPECT_EQ(source.GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_EQ(source.GetPanLevelCurve().GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(source.GetPanLevel(), 1.0f);
    EXPECT_EQ(source.GetSpreadCurve().GetKeyCount(), 1);
    EXPECT_FLOAT_EQ(source.GetSpread(), 0.0f);
}

TEST_F(AudioSourceTest, APlayIsScheduledThenStartedAndCountsAsPlayingWhileItWaits)
{
    AudioSource& source = MakeSource();
    source.Play(0);
    ASSERT_TRUE(source.GetChannel());
    EXPECT_TRUE(source.IsPlaying());
    // The channel waits paused until the next Update, yet IsPlaying is already true, so IsPlaying
    // alone can't tell a scheduled source from a started one.
    EXPECT_TRUE(Paused(source.GetChannel()));
    EXPECT_EQ(m_Manager->GetScheduledSources(), std::vector<AudioSource*>{&source});
    m_Manager->Update();
    EXPECT_FALSE(Paused(source.GetChannel()));
    EXPECT_EQ(m_Manager->GetActiveSources(), std::vector<AudioSource*>{&source});

    // Pause, then Play resumes the same channel; Play while playing restarts.
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    // Kept to tell a resume from a restart: the first Play below must keep this channel, the
    // second must replace it.
    const audiokit::Channel paused = source.GetChannel();
    source.Play(0);
    EXPECT_EQ(source.GetChannel(), paused);
    EXPECT_TRUE(source.IsPlaying());
    source.Play(0);
    EXPECT_FALSE(source.GetChannel() == paused);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(m_Manager->GetActiveSources().empty());
}

TEST_F(AudioSourceTest, DelaysOfOneFrameStartOnTheSameClock)
{
    AudioSource& first = MakeSource("first");
    AudioSource& second = MakeSource("second");
    first.Play(1000);
    second.Play(4000);
    // Both Play calls come before this one Update, so their delays count from the same clock value
    // and differ by 4000 - 1000 = 3000 whatever the clock reads.
    m_Manager->Update();
    unsigned firstHigh = 0, firstLow = 0, secondHigh = 0, secondLow = 0;
    first.GetChannel().getDelay(1, &firstHigh, &firstLow);
    second.GetChannel().getDelay(1, &secondHigh, &secondLow);
    // The start time is a 64-bit count handed out as two 32-bit halves. Widening high before the
    // shift keeps its bits, and joining the halves before subtracting gives the right gap even
    // when low wraps between the two starts.
    const auto start = [](unsigned high, unsigned low) { return (std::uint64_t{high} << 32) | low; };
    EXPECT_EQ(start(secondHigh, secondLow) - start(firstHigh, firstLow), 3000u);
}

TEST_F(AudioSourceTest, OneShotsNeverLoopAndFollowTheVolume)
{
    AudioSource& source = MakeSource();
    source.SetLoop(true);
    source.PlayOneShot(*m_Clip, 0.5f);
    ASSERT_EQ(source.GetOneShotCount(), 1u);
    audiokit::Channel oneShot = source.GetOneShotChannel(0);
    source.SetVolume(0.8f);
    float volume = 0.0f;
    oneShot.getVolume(&volume);
    // The one-shot keeps its own scale and follows later changes of the source's volume: 0.5 * 0.8
    // = 0.4.
    EXPECT_FLOAT_EQ(volume, 0.4f);
    std::uint32_t channelMode = 0;
    oneShot.getMode(&channelMode);
    // SetLoop(true) above doesn't carry over to the one-shot, whose mode still has LoopOff set.
    EXPECT_TRUE(channelMode & audiokit::mode::LoopOff);
    EXPECT_EQ(AudioSource::FromChannel(oneShot), &source);
    // Pausing the source leaves its one-shots playing.
    source.Pause();
    EXPECT_FALSE(Paused(oneShot));
}

TEST_F(AudioSourceTest, TheGlobalPauseResumesOnlyWhatPlayed)
{
    AudioSource& playing = MakeSource("playing");
    AudioSource& idle = MakeSource("idle");
    playing.Play(0);
    // Gives idle a one-shot but no main channel, so the global pause has nothing of its own to
    // resume there.
    idle.PlayOneShot(*m_Clip, 1.0f);
    m_Manager->Update();
    m_Manager->SetPause(true);
    EXPECT_FALSE(playing.IsPlaying());
    EXPECT_TRUE(Paused(idle.GetOneShotChannel(0)));
    // The list holds sources whose main playback was interrupted. idle is absent although its
    // one-shot is paused too.
    EXPECT_EQ(m_Manager->GetPausedSources(), std::vector<AudioSource*>{&playing});
    m_Manager->SetPause(false);
    EXPECT_TRUE(playing.IsPlaying());
    // A resume that called Play on idle as well would have given it a channel here.
    EXPECT_FALSE(idle.GetChannel());
    EXPECT_FALSE(Paused(idle.GetOneShotChannel(0)));
}

TEST_F(AudioSourceTest, TimeSetBeforePlayIsWhereEveryPlayStarts)
{
    AudioSource& source = MakeSource();
    source.SetTime(0.5f);
    // 0.5 s * 8000 Hz = 4000 samples, remembered by the source before it has a channel.
    EXPECT_EQ(source.GetTimeSamples(), 4000u);
    source.Play(0);
    EXPECT_EQ(source.GetTimeSamples(), 4000u);
    source.Stop();
    source.Play(0);
    // Stop doesn't clear the remembered start, so the second Play begins at 4000 again rather than
    // at 0.
    EXPECT_EQ(source.GetTimeSamples(), 4000u);

    AudioSource& empty = *Make("empty", {"Transform", "AudioSource"}).QueryComponent<AudioSource>();
    empty.SetTime(0.5f);
    // With no clip the time that was set has no effect and the position reads 0.
    EXPECT_EQ(empty.GetTimeSamples(), 0u);
}

TEST_F(AudioSourceTest, IgnoringTheListenerVolumeMovesTheGroups)
{
    AudioSource& source = MakeSource();
    source.Play(0);
    audiokit::ChannelGroup parent;
    source.GetDryGroup().getParentGroup(&parent);
    // By default the groups hang below the master group; ignoring the listener volume moves them
    // below the manager's channel group.
    EXPECT_EQ(parent, m_Manager->GetMasterGroup());
    source.SetIgnoreListenerVolume(true);
    source.GetWetGroup().getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetChannelGroup());
    audiokit::ChannelGroup channelGroup;
    source.GetChannel().getChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, source.GetWetGroup());
    // Bypassing effects moves the live channel from the wet group to the dry one, with no new Play
    // needed.
    source.SetBypassEffects(true);
    source.GetChannel().getChannelGroup(&channelGroup);
    EXPECT_EQ(channelGroup, source.GetDryGroup());
}

TEST_F(AudioSourceTest, WithoutAClipOnlyAScriptFilterCanPlay)
{
    LogCapture log;
    GameObject& silent = Make("silent", {"Transform", "AudioSource"});
    silent.QueryComponent<AudioSource>()->Play(0);
    // A source with neither clip nor filter stays silent without a message. The message is for an
    // object whose filter can't be played by itself, as with the chorus below.
    EXPECT_EQ(log.Count(), 0u);
    GameObject& filtered = Make("filtered", {"Transform", "AudioSource", "AudioChorusFilter"});
    filtered.QueryComponent<AudioSource>()->Play(0);
    EXPECT_TRUE(log.Contains("Only custom filters can be played. Please add a custom filter or an audioclip to the "
                             "audiosource (filtered)."));
    EXPECT_FALSE(filtered.QueryComponent<AudioSource>()->GetChannel());
}

TEST_F(AudioSourceTest, StoredFieldsRoundTripAndLoadClamped)
{
    AudioSource& source = MakeSource();
    source.SetPitch(5.0f);
    // Setters keep what they are given: a pitch of 5 stays 5, and a minimum of 600 may pass the
    // maximum of 500. The bytes below are therefore written from values that haven't been clamped.
    EXPECT_FLOAT_EQ(source.GetPitch(), 5.0f);
    source.SetMinDistance(600.0f);
    EXPECT_FLOAT_EQ(source.GetMaxDistance(), 500.0f);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(source);
    AudioSource* copy = NewTestObject<AudioSource>();
    ReadObjectBytes(*copy, bytes);
    // Writing the copy again compares the stored fields in one go; a field that is lost or altered
    // on reading would change the bytes.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    EXPECT_EQ(copy->GetClip(), m_Clip);
    DestroyObjectLocked(copy);

    source.CheckConsistency();
    // CheckConsistency applies the limits: the pitch drops from 5 to 3, and the maximum distance
    // may no longer lie below the minimum.
    EXPECT_FLOAT_EQ(source.GetPitch(), 3.0f);
    EXPECT_GE(source.GetMaxDistance(), source.GetMinDistance());
    EXPECT_EQ(source.GetRolloffCurve().GetKeyCount(), 2);
    EXPECT_FLOAT_EQ(source.GetPanLevel(), 1.0f);
    source.SetSpread(90.0f);
    EXPECT_FLOAT_EQ(source.GetSpread(), 90.0f);
}

TEST_F(AudioSourceTest, EveryChannelOfAMovingSourceGetsTheSameVelocity)
{
    GameObject& ear = Make("ear", {"Transform", "AudioListener"});
    (void)ear;
    AudioSource& source = MakeSource();
    AddComponentsByName(*source.GetGameObject(), {"AudioLowPassFilter"});
    auto& lowPass = *source.GetGameObject()->QueryComponent<AudioLowPassFilter>();
    AnimationCurve& curve = lowPass.GetCustomLowpassLevelCurve();
    // Replaces the existing keys by a ramp from 0 to 1, so the filter's level follows the distance
    // between source and ear.
    curve.RemoveKeys(0, curve.GetKeyCount());
    curve.AddKey(Keyframe(0.0f, 0.0f));
    curve.AddKey(Keyframe(1.0f, 1.0f));
    source.Play(0);
    source.PlayOneShot(*m_Clip, 1.0f);
    // Runs before the move, so the next Update sees a change of 600 units between two updates.
    m_Manager->Update();
    source.GetGameObject()->QueryComponent<Transform>()->SetPosition(Vector3f(600.0f, 0.0f, 0.0f));
    // An inverse frame time of 2 stands for half a second, so moving 600 units gives 600 * 2 =
    // 1200 units per second, on the main channel and the one-shot alike.
    m_Time.invDeltaTime = 2.0f;
    m_Manager->Update();
    audiokit::Vector mainVelocity, oneShotVelocity;
    source.GetChannel().get3DAttributes(nullptr, &mainVelocity);
    source.GetOneShotChannel(0).get3DAttributes(nullptr, &oneShotVelocity);
    EXPECT_FLOAT_EQ(mainVelocity.x, 1200.0f);
    EXPECT_FLOAT_EQ(oneShotVelocity.x, 1200.0f);
    // Beyond the maximum distance the curve's level is 1: the cutoff closes to 10 Hz.
    EXPECT_FLOAT_EQ(lowPass.GetCutoffFrequency(), 10.0f);
}

TEST_F(AudioSourceTest, ARestartStopsSourcesAndGivesThemNewGroups)
{
    AudioSource& source = MakeSource();
    source.Play(0);
    const audiokit::ChannelGroup oldWet = source.GetWetGroup();
    m_Manager->RestartAudioSystem();
    // The source must let go of its old channel and hold newly made groups, attached again below
    // the manager's master group; a group handle kept from before the restart no longer matches.
    EXPECT_FALSE(source.GetChannel());
    ASSERT_TRUE(source.GetWetGroup());
    EXPECT_FALSE(source.GetWetGroup() == oldWet);
    audiokit::ChannelGroup parent;
    source.GetDryGroup().getParentGroup(&parent);
    EXPECT_EQ(parent, m_Manager->GetMasterGroup());
}

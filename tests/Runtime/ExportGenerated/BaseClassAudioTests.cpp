#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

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
        m_Settings.recordDrivers = {mic, mic};
        m_Audio.emplace(m_Settings);
    }
    void TearDown() override
    {
        m_Audio.reset();
        BindingTest::TearDown();
    }
    static std::string Run(const char* method)
    {
        return RunManagedCase(ScriptClass("AudioCases"), method, {});
    }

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

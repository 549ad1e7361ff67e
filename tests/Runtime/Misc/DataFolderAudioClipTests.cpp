/*
 * Writes a data folder holding the same short sound twice, once inline and once in a streamed
 * resource file, and starts the player on it. Both clips are resolved through the persistent
 * manager and must be loaded, report the full sample count and be able to make a channel.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Serialize/PersistentManager.h"
#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Misc/PlayerDataTest.h"

// The player's audio renders offline here: no device is opened.
class DataFolderAudioClipTest : public PlayerDataTest
{
protected:
    void SetUp() override
    {
        PlayerDataTest::SetUp();
        // Passes the address of m_Settings, so TearDown has to clear it before the fixture is
        // destroyed.
        audiokit::SetOfflineForTests(&m_Settings);
    }
    void TearDown() override
    {
        // The player's teardown goes first, while the offline settings are still in place.
        PlayerDataTest::TearDown();
        audiokit::SetOfflineForTests(nullptr);
    }

    audiokit::OfflineSettings m_Settings;
};

TEST_F(DataFolderAudioClipTest, ClipsLoadInlineAndFromTheStreamedResourceFile)
{
    const std::vector<std::uint8_t> wav = MakeWav16(std::vector<std::int16_t>(800, 1000), 1, 8000);
    DataFolderContents contents;
    contents.audioClips = {{"inline", audiokit::SoundTypeWav, AudioClip::kDecompressOnLoad, wav},
                           {"streamed", audiokit::SoundTypeWav, AudioClip::kStreamFromResource, wav}};
    WriteData(contents);
    ASSERT_TRUE(StartPlayer());

    const struct
    {
        int fileID;
        const char* name;
        // The file IDs follow the order of contents.audioClips, starting at 2.
        bool streamed;
    } cases[] = {{2, "inline", false}, {3, "streamed", true}};
    for (const auto& c : cases)
    {
        const int instanceID = GetPersistentManager()->GetInstanceIDFromPathAndFileID("sharedassets0.assets", c.fileID);
        auto* clip = DynamicCast<AudioClip>(ResolveObjectReference(instanceID));
        ASSERT_NE(clip, nullptr) << c.name;
        EXPECT_STREQ(clip->GetName(), c.name);
        EXPECT_EQ(clip->GetLoadState(), AudioClip::kLoaded) << c.name;
        EXPECT_EQ(clip->GetSampleCount(), 800u) << c.name;
        EXPECT_EQ(clip->GetResourcePath().ends_with(".resS"), c.streamed) << c.name;
        EXPECT_TRUE(clip->CreateChannel()) << c.name;
    }
}

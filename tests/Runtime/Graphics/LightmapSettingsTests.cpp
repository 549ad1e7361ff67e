/*
 * Checks the lightmap list, the table of texture IDs derived from it, and its stored form. The
 * fixture makes one settings object and two textures, and the tests build lists by repeating that
 * pair. Setting or appending maps updates the table, which is then read by index as three IDs per
 * map. A load has to end with FinishLoad before the table is read, since the stream holds instance
 * IDs and not texture IDs. A last test covers a separate component class.
 */
#include "Runtime/Graphics/LightmapSettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Graphics/LightProbeGroup.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class LightmapSettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        settings = NewTestObject<LightmapSettings>();
        near = NewTestObject<Texture2D>();
        far = NewTestObject<Texture2D>();
    }
    void TearDown() override
    {
        DestroyObjectLocked(settings);
        DestroyObjectLocked(near);
        DestroyObjectLocked(far);
    }

    std::vector<LightmapData> Lightmaps(std::size_t count) const
    {
        // The first member fills slot 0 of a table entry and the second, m_IndirectLightmap, fills
        // slot 1.
        return std::vector<LightmapData>(count, LightmapData{far, near});
    }

    // As a member, the device is constructed before SetUp and destroyed after TearDown, so it
    // outlives the textures made and destroyed in between.
    ScopedRecordingDevice scoped;
    LightmapSettings* settings = nullptr;
    Texture2D* near = nullptr;
    Texture2D* far = nullptr;
};

TEST_F(LightmapSettingsTest, AppendingPastTheLimitKeepsOnlyWhatFits)
{
    settings->SetLightmaps(Lightmaps(250));
    std::vector<LightmapData> added = Lightmaps(10);
    // Marks the first added map: its slot 1 reads 0 where the other maps give the ID of near. That
    // tells index 250 apart from the old maps and from 253, the last that fits.
    added[0].m_IndirectLightmap = nullptr;
    LogCapture log;
    settings->AppendLightmaps(added);

    EXPECT_TRUE(log.Contains("Can't append 10 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
                             "only 4 lightmaps. Objects that use lightmaps past that limit won't get proper "
                             "lightmaps."));
    ASSERT_EQ(settings->GetLightmaps().size(), 254u);
    // The first of the added maps lands right after the old ones.
    EXPECT_EQ(settings->GetLightmapTexIDs(250)[1], 0);
    EXPECT_EQ(settings->GetLightmapTexIDs(253)[1], near->GetTextureID());
}

TEST_F(LightmapSettingsTest, AppendingToAListAlreadyPastTheLimitAddsNothing)
{
    // SetLightmaps does not cut the list at 254. The room left would be 254 - 300 = -46, which has
    // to count as 0 and must not shrink the list.
    settings->SetLightmaps(Lightmaps(300));
    LogCapture log;
    settings->AppendLightmaps(Lightmaps(2));
    EXPECT_TRUE(log.Contains("Can't append 2 lightmaps, since that would exceed the 254 lightmaps limit. Appending "
                             "only 0 lightmaps. Objects that use lightmaps past that limit won't get proper "
                             "lightmaps."));
    EXPECT_EQ(settings->GetLightmaps().size(), 300u);
}

TEST_F(LightmapSettingsTest, AppendingWithinTheLimitIsSilent)
{
    settings->SetLightmaps(Lightmaps(1));
    // The capture starts after the list is set, so it counts messages from the append alone.
    LogCapture log;
    settings->AppendLightmaps(Lightmaps(2));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(settings->GetLightmaps().size(), 3u);
}

TEST_F(LightmapSettingsTest, TheTableFollowsTheListOrderAndAnswersZerosOutOfRange)
{
    settings->SetLightmaps({LightmapData{far, nullptr}, LightmapData{near, far}});
    const LightmapSettings::TextureIDs zeros{0, 0, 0};
    EXPECT_EQ(settings->GetLightmapTexIDs(0), (LightmapSettings::TextureIDs{far->GetTextureID(), 0, 0}));
    EXPECT_EQ(settings->GetLightmapTexIDs(1),
              (LightmapSettings::TextureIDs{near->GetTextureID(), far->GetTextureID(), 0}));
    // 2 is just past the two maps, while 254 and 255 lie at and beyond the append limit; all three
    // must read as zeros.
    for (const unsigned index : {2u, 254u, 255u})
        EXPECT_EQ(settings->GetLightmapTexIDs(index), zeros) << index;
}

TEST_F(LightmapSettingsTest, StoredFormAndTheTableRebuiltOnLoad)
{
    settings->SetLightmaps({LightmapData{far, near}});
    settings->SetLightmapsMode(2);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);

    std::vector<std::uint8_t> expected;
    // Each value takes four bytes. The 1 is the number of maps, the IDs of far and near each have
    // a zero word after them, and the 2 is the mode set above.
    for (const int value : {0, 0, 1, far->GetInstanceID(), 0, near->GetInstanceID(), 0, 2, 0})
        AppendStreamedCount(expected, static_cast<std::uint32_t>(value));
    expected.insert(expected.end(), {0, 0, 0, 0});
    EXPECT_EQ(bytes, expected);

    auto* copy = NewTestObject<LightmapSettings>();
    // Reading has to consume exactly as many bytes as were written, or whatever follows in a
    // stream would be read from the wrong offset.
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    copy->FinishLoad(0);
    EXPECT_EQ(copy->GetLightmapsMode(), 2);
    EXPECT_EQ(copy->GetLightmapTexIDs(0)[1], near->GetTextureID());
    EXPECT_EQ(copy->GetLightProbes(), nullptr);
    DestroyObjectLocked(copy);
}

TEST(LightProbeGroupTest, IsAComponentThatCanBeMade)
{
    auto* group = NewTestObject<LightProbeGroup>();
    EXPECT_TRUE(group->IsDerivedFromClassID(Component::kClassID));
    DestroyObjectLocked(group);
}
} // namespace

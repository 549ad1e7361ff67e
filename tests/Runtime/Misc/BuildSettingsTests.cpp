/*
 * Checks how BuildSettings turns its list of level paths into file names, short names and indices,
 * and how it is stored. Load sets the paths and then calls FinishLoad, the step that follows a
 * read from disk, before the getters are asked. The storage tests write the object to bytes, then
 * either read them into a second object or compare them with bytes built by hand.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Misc/BuildSettings.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
class BuildSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroyObjectLocked(settings); }

    void Load(std::vector<std::string> levels)
    {
        settings->SetLevels(std::move(levels));
        settings->FinishLoad(kDidLoadFromDisk);
    }

    // The test framework builds a new fixture for each test, so each one gets its own settings
    // object.
    BuildSettings* settings = NewTestObject<BuildSettings>();
};

TEST_F(BuildSettingsTest, LevelsLiveInMainDataThenNumberedLevelFiles)
{
    Load({"Scenes/Main.scn", "Scenes/Level2.scn", "Other/Third"});
    EXPECT_EQ(settings->GetLevelCount(), 3);
    // The first level has a file of its own kind, so the numbers run one behind the index: index 2
    // is "level1".
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
    EXPECT_EQ(settings->GetLevelFileName(1), "level0");
    EXPECT_EQ(settings->GetLevelFileName(2), "level1");
    // The short name drops both folder and extension.
    EXPECT_EQ(settings->GetLevelName(1), "Level2");
}

TEST_F(BuildSettingsTest, LevelIndexMatchesTheShortNameIgnoringCaseOnly)
{
    // Two levels share a short name when case is ignored; the lower index wins, so "level2" gives
    // 1 and not 2.
    Load({"Scenes/Main.scn", "Scenes/Level2.scn", "More/level2.scn"});
    const struct
    {
        const char* name;
        int index;
    } cases[] = {{"level2", 1}, {"LEVEL2", 1}, {"Main", 0}, {"Level2.scn", -1}, {"Scenes/Level2", -1}, {"", -1}};
    for (const auto& test : cases)
        EXPECT_EQ(settings->GetLevelIndex(test.name), test.index) << test.name;
}

TEST_F(BuildSettingsTest, WithoutLevelsTheMainDataIsTheOneLevel)
{
    Load({});
    // An empty list still counts as one level, so index 0 is valid there, with a file but no name.
    EXPECT_EQ(settings->GetLevelCount(), 1);
    EXPECT_EQ(settings->GetLevelName(0), "");
    EXPECT_EQ(settings->GetLevelFileName(0), "mainData");
}

TEST_F(BuildSettingsTest, IndicesOutsideTheLevelsGiveEmptyNames)
{
    Load({"A.scn", "B.scn"});
    // 2 is the first index past the two levels.
    for (const int index : {-1, 2, 100})
    {
        EXPECT_EQ(settings->GetLevelName(index), "") << index;
        EXPECT_EQ(settings->GetLevelFileName(index), "") << index;
    }
}

TEST_F(BuildSettingsTest, StoredFieldsRoundTripAndDeriveTheVersionNumber)
{
    settings->SetLevels({"Scenes/Main.scn"});
    settings->SetVersion("3.5.5f3");
    settings->SetRuntimeClassHash(28, 0xCAFEu);
    settings->SetRuntimeClassHash(1, 0x1234u);
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);

    BuildSettings* read = NewTestObject<BuildSettings>();
    // Reading must use up every byte, or the read and write layouts have drifted apart.
    EXPECT_EQ(ReadObjectBytes(*read, bytes), bytes.size());
    read->FinishLoad(kDidLoadFromDisk);
    EXPECT_EQ(read->GetVersion(), "3.5.5f3");
    // The digits of 3.5.5 and the closing 3 can be seen in the hexadecimal number, so later
    // versions compare as greater.
    EXPECT_EQ(read->GetNumericVersion(), 0x03558003u);
    EXPECT_EQ(read->GetRuntimeClassHash(28), 0xCAFEu);
    EXPECT_EQ(read->GetRuntimeClassHash(1), 0x1234u);
    // A class without a stored hash gives 0 and no error.
    EXPECT_EQ(read->GetRuntimeClassHash(2), 0u);
    EXPECT_TRUE(read->GetEnableDynamicBatching());
    EXPECT_TRUE(read->GetIsDebugBuild());
    EXPECT_EQ(WriteObjectBytes(*read), bytes);
    DestroyObjectLocked(read);
}

TEST_F(BuildSettingsTest, StoredLayoutIsLevelsSwitchesVersionThenSortedHashes)
{
    settings->SetLevels({"ab"});
    settings->SetVersion("x");
    // The higher ID is set first on purpose: the bytes must hold the count 2, then 3 with 5, then
    // 9 with 7.
    settings->SetRuntimeClassHash(9, 7u);
    settings->SetRuntimeClassHash(3, 5u);
    std::vector<std::uint8_t> expected;
    AppendStreamedCount(expected, 1);
    AppendStreamedString(expected, "ab");
    expected.insert(expected.end(), {1, 1, 0, 0});
    AppendStreamedString(expected, "x");
    for (const std::uint32_t value : {2u, 3u, 5u, 9u, 7u})
        AppendStreamedCount(expected, value);
    EXPECT_EQ(WriteObjectBytes(*settings), expected);
}
} // namespace

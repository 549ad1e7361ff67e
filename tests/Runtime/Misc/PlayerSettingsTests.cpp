/*
 * Checks how the player settings are stored, loaded and read back. Tests of loading write an
 * object to bytes, patch single fields at fixed offsets and run the result through Load, which
 * follows the sequence read, check, awake. The others call the settings object directly or inspect
 * its type tree and its field renames. The offsets depend on the order and padding of the stored
 * fields, so a change to the record has to be matched here.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TypeTree.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Offsets in the stored record, which pads to 4 bytes after the groups of
// single bytes.
constexpr std::size_t kRecordSize = 152;
// This field and the next are neighbouring 4-byte integers, 48 + 4 = 52.
constexpr std::size_t kRenderingPathOffset = 48;
constexpr std::size_t kColorSpaceOffset = 52;
// A single byte inside a padded group, not on a 4-byte boundary, so it is written as a byte and
// not through PutInt.
constexpr std::size_t kRunInBackgroundOffset = 81;
// The last field of the record: 148 + 4 = 152.
constexpr std::size_t kDebugUnloadModeOffset = 148;

// Changes one answer, so linear colour can be tested without a real device.
class SRGBDevice final : public GfxDeviceHooks
{
public:
    bool HasSRGBReadWrite() override { return true; }
};

class PlayerSettingsTest : public ::testing::Test
{
protected:
    void TearDown() override { DestroyObjectLocked(settings); }

    // Copies the value in the machine's own byte order without checking bounds; the caller must
    // keep offset + 4 within the buffer.
    static void PutInt(std::vector<std::uint8_t>& bytes, std::size_t offset, std::int32_t value)
    {
        std::memcpy(bytes.data() + offset, &value, sizeof(value));
    }

    // Reads the bytes into a fresh object as loading does: read, check, awake.
    PlayerSettings* Load(const std::vector<std::uint8_t>& bytes)
    {
        PlayerSettings* loaded = NewTestObject<PlayerSettings>();
        // The count must equal the whole buffer, so a field left unread is noticed. The caller
        // owns the returned object and has to destroy it.
        EXPECT_EQ(ReadObjectBytes(*loaded, bytes), bytes.size());
        loaded->CheckConsistency();
        loaded->FinishLoad(kDidLoadFromDisk);
        return loaded;
    }

    PlayerSettings* settings = NewTestObject<PlayerSettings>();
};

TEST_F(PlayerSettingsTest, RecordRoundTripsByteExact)
{
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);
    // Fatal on failure, since the writes below index the buffer by fixed offsets.
    ASSERT_EQ(bytes.size(), kRecordSize);
    PutInt(bytes, kDebugUnloadModeOffset, 2);
    bytes[kRunInBackgroundOffset] = 1;

    PlayerSettings* loaded = Load(bytes);
    EXPECT_EQ(loaded->GetDebugUnloadMode(), 2);
    EXPECT_TRUE(loaded->GetRunInBackground());
    EXPECT_EQ(WriteObjectBytes(*loaded), bytes);
    // Loading makes these the settings the engine core reads.
    EXPECT_EQ(&GetPlayerSettingsAccess(), loaded);
    DestroyObjectLocked(loaded);
    // The pointer is only compared here, not followed; destroying the loaded object must also
    // withdraw it as the engine's settings.
    EXPECT_NE(&GetPlayerSettingsAccess(), loaded);
}

TEST_F(PlayerSettingsTest, StoredFieldsKeepTheirNamesAndAspectRatioOrder)
{
    TypeTree tree;
    BuildTypeTree(*settings, tree, 0);
    EXPECT_NE(FindFieldByPath(tree, "Override IPod Music"), nullptr);
    const TypeTree* ratios = FindFieldByPath(tree, "m_SupportedAspectRatios");
    ASSERT_NE(ratios, nullptr);
    std::vector<std::string> names;
    for (const auto& child : ratios->m_Children)
        names.push_back(child.m_Name);
    EXPECT_EQ(names, (std::vector<std::string>{"4:3", "5:4", "16:10", "16:9", "Others"}));
    // Counts direct children, so the five aspect ratios add one, not five.
    EXPECT_EQ(tree.m_Children.size(), 43u);
}

// Tries one bound of each field: a rendering path of 7 comes down to 2, and a colour space of -3
// comes up to 0.
TEST_F(PlayerSettingsTest, LoadingClampsRenderingPathAndColorSpace)
{
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);
    PutInt(bytes, kRenderingPathOffset, 7);
    PutInt(bytes, kColorSpaceOffset, -3);
    PlayerSettings* loaded = Load(bytes);
    EXPECT_EQ(loaded->GetRenderingPath(), 2);
    EXPECT_EQ(loaded->GetDesiredColorSpace(), 0);
    DestroyObjectLocked(loaded);
}

// The wish for linear is kept while the effective value falls back to 0. Once the device is
// installed the same object answers 1, so the effective value follows the current device.
TEST_F(PlayerSettingsTest, LinearColorSpaceNeedsAnSRGBDevice)
{
    settings->SetActiveColorSpace(1);
    EXPECT_EQ(settings->GetEffectiveColorSpace(), 0);
    EXPECT_EQ(settings->GetDesiredColorSpace(), 1);
    SRGBDevice device;
    const ScopedHooks<GfxDeviceHooks> installed(&device);
    EXPECT_EQ(settings->GetEffectiveColorSpace(), 1);
}

// The valid range is 0 to 3. The value 4, just past it, returns false and logs an error.
TEST_F(PlayerSettingsTest, AutorotationOutsideTheFourOrientationsIsAnError)
{
    LogCapture log;
    for (int orientation = 0; orientation < 4; ++orientation)
        EXPECT_TRUE(settings->GetAutorotationAllowed(orientation));
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_FALSE(settings->GetAutorotationAllowed(4));
    EXPECT_TRUE(log.Contains("orientation out of range"));
}

// The mapping is not a plain offset: 2 becomes 4 while 3 stays 3. Values outside 0 to 4, such as 9
// and -1, give 0.
TEST_F(PlayerSettingsTest, DefaultOrientationMapsToTheScreenManagersRequest)
{
    const int expected[][2] = {{0, 1}, {1, 2}, {2, 4}, {3, 3}, {4, 5}, {9, 0}, {-1, 0}};
    for (const auto& row : expected)
    {
        settings->SetDefaultScreenOrientation(row[0]);
        EXPECT_EQ(settings->GetRequestedScreenOrientation(), row[1]) << row[0];
    }
}

// The lookup goes from the class and the current field name to the set of older names, so data
// stored under an old name can still be matched.
TEST_F(PlayerSettingsTest, OldWebScreenSizeNamesAreRenames)
{
    const auto* width = FindFieldRenames("PlayerSettings", "defaultScreenWidthWeb");
    const auto* height = FindFieldRenames("PlayerSettings", "defaultScreenHeightWeb");
    ASSERT_NE(width, nullptr);
    ASSERT_NE(height, nullptr);
    EXPECT_EQ(width->count("defaultWebScreenWidth"), 1u);
    EXPECT_EQ(height->count("defaultWebScreenHeight"), 1u);
}
} // namespace

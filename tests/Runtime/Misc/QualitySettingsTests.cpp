/*
 * Checks the quality levels: their defaults, their stored layout, the clamping of levels and
 * values, and what applying a level does to other subsystems. The fixture puts recorders in place
 * of the LOD hooks, the screen manager and the preference store, so the effects of a change can be
 * read back from them. Several tests edit the serialized bytes directly and load them into a
 * second object, which relies on the field order fixed by the stored-fields test. Applying a level
 * also changes global texture limits, so the fixture puts those back.
 */
#include "Runtime/Misc/QualitySettings.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/LODGroupManagerHooks.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/Runtime/support/MapPlayerPrefs.h"
#include "tests/Runtime/BaseClasses/ObjectStreamHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Keeps the last values it was given. The initial -1 stands for no call yet.
class RecordingLOD final : public LODGroupManagerHooks
{
public:
    void SetLODBias(float bias) override { lodBias = bias; }
    void SetMaximumLODLevel(int level) override { maximumLOD = level; }

    float lodBias = -1.0f;
    int maximumLOD = -1;
};

// Counts resolution requests and reports success without touching a display.
class CountingScreen final : public ScreenManager
{
public:
    bool SetResolution(int, int, bool, int) override
    {
        ++resolutions;
        return true;
    }
    int resolutions = 0;
};

class QualitySettingsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        SetPlayerPrefsStore(&prefs);
        // Held in an optional because the hooks are installed here and must be removed at a chosen
        // point in TearDown.
        installedLOD.emplace(&lod);
        InstallScreenManager(screen);
        settings = NewTestObject<QualitySettings>();
        settings->Reset();
    }
    void TearDown() override
    {
        DestroyObjectLocked(settings);
        ReleaseScreenManager();
        installedLOD.reset();
        SetPlayerPrefsStore(nullptr);
        // These limits and the playing flag are global to the test program. Left as a test set
        // them, they would change the outcome of later tests.
        Texture::SetGlobalAnisoLimits(1);
        Texture::SetMasterTextureLimit(0, false);
        SetPlayingFlag(true);
    }

    // Whether applying the level asked the screen for its resolution again.
    bool ReRequested()
    {
        // A level change only leaves a request pending; it reaches SetResolution here. The count
        // is cleared afterwards, so each call reports just what happened since the one before.
        GetScreenManager()->ApplyPendingRequests();
        const bool requested = screen->resolutions > 0;
        screen->resolutions = 0;
        return requested;
    }

    MapPlayerPrefs prefs;
    RecordingLOD lod;
    std::optional<ScopedHooks<LODGroupManagerHooks>> installedLOD;
    CountingScreen* screen = new CountingScreen;
    QualitySettings* settings = nullptr;
};

TEST_F(QualitySettingsTest, TheBuiltInLevels)
{
    EXPECT_EQ(settings->GetLevelNames(),
              (std::vector<std::string>{"Fastest", "Fast", "Simple", "Good", "Beautiful", "Fantastic"}));
    // Index 3 is "Good", the level the other tests start from after Reset.
    EXPECT_EQ(settings->GetCurrentIndex(), 3);
    const std::vector<QualitySetting> levels = QualitySettings::GetDefaultLevels();
    EXPECT_EQ(levels[0].textureQuality, 1);
    EXPECT_EQ(levels[5].shadowCascades, 4);
    EXPECT_FLOAT_EQ(levels[4].shadowDistance, 70.0f);
    EXPECT_TRUE(levels[3].softVegetation);
    EXPECT_FALSE(levels[3].softParticles);
}

TEST_F(QualitySettingsTest, StoredFieldsKeepVSyncAfterTheBooleans)
{
    const std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);
    std::vector<std::uint8_t> expected;
    // The stream begins with the current level, 3, and the number of levels, 6. The fields of the
    // first level, "Fastest", follow.
    AppendStreamedCount(expected, 3);
    AppendStreamedCount(expected, 6);
    AppendStreamedString(expected, "Fastest");
    for (const std::uint32_t value : {0u, 0u, 0u, 1u, 1u})
        AppendStreamedCount(expected, value);
    const float shadowDistance = 15.0f;
    std::uint32_t bits = 0;
    // The helper appends whole 32-bit numbers, so the float is added as its bit pattern; 15.0
    // becomes 0x41700000.
    std::memcpy(&bits, &shadowDistance, sizeof(bits));
    AppendStreamedCount(expected, bits);
    for (const std::uint32_t value : {1u, 1u, 0u, 0u})
        AppendStreamedCount(expected, value);
    expected.insert(expected.end(), {0, 0, 0, 0}); // the two booleans, padded
    AppendStreamedCount(expected, 0);              // vSyncCount
    // Only the first level is spelled out, so the expected bytes are a prefix. The size check must
    // stop the test here, or the range below could run past the end.
    ASSERT_GE(bytes.size(), expected.size());
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(expected.size())), expected);

    auto* copy = NewTestObject<QualitySettings>();
    EXPECT_EQ(ReadObjectBytes(*copy, bytes), bytes.size());
    // Writing the copy again covers the remaining levels, which the prefix above leaves out.
    EXPECT_EQ(WriteObjectBytes(*copy), bytes);
    DestroyObjectLocked(copy);
}

TEST_F(QualitySettingsTest, AnEmptyLevelListGetsOneGoodLevel)
{
    std::vector<std::uint8_t> bytes;
    // Current level 7, no levels, and a final zero for the stripped LOD level.
    for (const std::uint32_t value : {7u, 0u, 0u})
        AppendStreamedCount(bytes, value);
    auto* loaded = NewTestObject<QualitySettings>();
    ReadObjectBytes(*loaded, bytes);
    // The check has to supply a level, as there would be nothing for GetCurrent to return, and the
    // index 7 must end up as 0.
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetLevelNames(), std::vector<std::string>{"Good"});
    EXPECT_EQ(loaded->GetCurrentIndex(), 0);
    EXPECT_EQ(loaded->GetCurrent().pixelLightCount, 2);
    DestroyObjectLocked(loaded);
}

TEST_F(QualitySettingsTest, TheStoredPreferenceWinsOnLoad)
{
    // Out-of-range preferences are clamped as well: 42 becomes 5, the last level, and -3 becomes
    // 0.
    prefs.values[QualitySettings::kPreferenceKey] = 42;
    settings->FinishLoad(0);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    prefs.values[QualitySettings::kPreferenceKey] = -3;
    settings->FinishLoad(0);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
    // The limit of 1 is the texture quality of "Fastest", which shows that loading applies the
    // level and does not just select it.
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
}

TEST_F(QualitySettingsTest, SettingTheLevelClampsStoresAndApplies)
{
    settings->SetCurrentLevel(99, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 5);
    // The clamped level is stored, not the 99 that was asked for.
    EXPECT_EQ(prefs.values[QualitySettings::kPreferenceKey], 5);
    EXPECT_FLOAT_EQ(lod.lodBias, 2.0f);

    settings->SetCurrentLevel(-1, false);
    // The recorder is reset so that the next check can only pass on a new call. Going from 0 to -1
    // is clamped back to 0, yet the level is applied again.
    lod.lodBias = -1.0f;
    settings->SetCurrentLevel(settings->GetCurrentIndex() - 1, false);
    EXPECT_EQ(settings->GetCurrentIndex(), 0);
    EXPECT_FLOAT_EQ(lod.lodBias, 0.3f);
    EXPECT_EQ(Texture::GetMasterTextureLimit(), 1);
}

TEST_F(QualitySettingsTest, ExpensiveChangesReRequestTheResolution)
{
    settings->SetCurrentLevel(4, true); // Good -> Beautiful: anti-aliasing 0 -> 2
    EXPECT_TRUE(ReRequested());
    // Anti-aliasing changes here too, from 2 back to 0, but without expensive changes allowed the
    // screen is left alone.
    settings->SetCurrentLevel(3, false);
    EXPECT_FALSE(ReRequested());
    settings->SetCurrentLevel(1, true);
    // Drops whatever the step to "Fast" asked for, so the last check sees only the step to
    // "Fastest".
    ReRequested();
    settings->SetCurrentLevel(0, true); // Fast -> Fastest: same anti-aliasing and vsync
    EXPECT_FALSE(ReRequested());
}

TEST_F(QualitySettingsTest, SettersClampSnapAndActOnlyOnChange)
{
    // One given number goes to three setters. Blend weights and shadow cascades share a column
    // because both snap down to 1, 2 or 4, while anti-aliasing snaps down to 0, 2, 4 or 8. So 3
    // gives 2 and 2, and 9 gives 8 and 4.
    struct Case
    {
        int given;
        int antiAliasing;
        int weights;
    };
    for (const Case& c : {Case{3, 2, 2}, Case{5, 4, 4}, Case{9, 8, 4}, Case{1, 0, 1}, Case{0, 0, 1}, Case{7, 4, 4}})
    {
        settings->SetAntiAliasing(c.given);
        settings->SetBlendWeights(c.given);
        settings->SetShadowCascades(c.given);
        EXPECT_EQ(settings->GetCurrent().antiAliasing, c.antiAliasing) << c.given;
        EXPECT_EQ(settings->GetCurrent().blendWeights, c.weights) << c.given;
        EXPECT_EQ(settings->GetCurrent().shadowCascades, c.weights) << c.given;
    }
    // Clears the requests left by the loop before testing that setting an unchanged value asks for
    // nothing.
    ReRequested();
    settings->SetAntiAliasing(settings->GetCurrent().antiAliasing);
    EXPECT_FALSE(ReRequested());
    settings->SetVSyncCount(2);
    EXPECT_TRUE(ReRequested());
    Object* global = GetGlobalManager(kQualitySettingsSlot);
    // The hook answers from the manager in the global slot, so the fixture's object takes that
    // place for one check. The previous manager is put back for the tests that follow.
    SetGlobalManager(kQualitySettingsSlot, settings);
    EXPECT_EQ(InstalledHooks<QualitySettingsHooks>::Get().GetVSyncCount(), 2);
    SetGlobalManager(kQualitySettingsSlot, global);

    settings->SetLODBias(-1.0f);
    settings->SetShadowDistance(-5.0f);
    EXPECT_FLOAT_EQ(settings->GetCurrent().lodBias, 0.0f);
    EXPECT_FLOAT_EQ(settings->GetShadowDistance(), 0.0f);
}

TEST_F(QualitySettingsTest, AnisotropicModeThreeSurvivesTheCheck)
{
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);
    // "Fastest" made current; its anisotropic mode follows the name and eight numbers.
    const std::uint32_t fastest = 0;
    const std::uint32_t mode = 3;
    std::memcpy(bytes.data(), &fastest, sizeof(fastest));
    // The offset is 52: 8 bytes for the current level and the count, 12 for the name (a 4-byte
    // length and "Fastest" padded to 8), and 32 for the eight numbers.
    std::memcpy(bytes.data() + 8 + 12 + 8 * 4, &mode, sizeof(mode));
    auto* loaded = NewTestObject<QualitySettings>();
    ReadObjectBytes(*loaded, bytes);
    loaded->CheckConsistency();
    EXPECT_EQ(loaded->GetCurrent().anisotropicTextures, 3);
    DestroyObjectLocked(loaded);
}

TEST_F(QualitySettingsTest, StrippedLODLevelIsTheFloorWhilePlaying)
{
    std::vector<std::uint8_t> bytes = WriteObjectBytes(*settings);
    const std::uint32_t stripped = 2;
    // The stripped level is the last field of the stream, so it is replaced by overwriting the
    // final four bytes.
    std::memcpy(bytes.data() + bytes.size() - sizeof(stripped), &stripped, sizeof(stripped));
    auto* loaded = NewTestObject<QualitySettings>();
    ReadObjectBytes(*loaded, bytes);
    SetPlayingFlag(true);
    loaded->ApplySettings(-1, false);
    // The current level's own maximum is 0, as the second half shows, so the 2 comes from the
    // stripped level. It counts only while playing.
    EXPECT_EQ(lod.maximumLOD, 2);
    SetPlayingFlag(false);
    loaded->ApplySettings(-1, false);
    EXPECT_EQ(lod.maximumLOD, 0);
    DestroyObjectLocked(loaded);
}
} // namespace

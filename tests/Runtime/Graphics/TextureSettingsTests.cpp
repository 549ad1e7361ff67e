/*
 * Checks how TextureSettings turns stored filter, wrap and anisotropy values into what the device
 * receives. The anisotropy limits are static and shared by all settings, so tests that change them
 * do so through a scoped helper. EffectiveAnisoLevel combines the stored level with those limits,
 * Apply sends the result, and CheckConsistency brings stored modes back into range.
 */
#include "Runtime/Graphics/TextureSettings.h"

#include <gtest/gtest.h>

#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Restores the engine-wide limits a test changes.
struct ScopedAnisoLimits
{
    ScopedAnisoLimits(int minimum, int maximum) { TextureSettings::SetAnisotropyLimits(minimum, maximum); }
    // Puts back the fixed limits 1 and 16, not the ones found on entry, so nested uses would not
    // unwind to the outer limits.
    ~ScopedAnisoLimits() { TextureSettings::SetAnisotropyLimits(1, 16); }
};

TextureSettings Settings(int filter, int aniso)
{
    TextureSettings settings;
    settings.m_FilterMode = filter;
    settings.m_Aniso = aniso;
    return settings;
}
} // namespace

TEST(TextureSettings, EffectiveAnisotropyFollowsTheLimits)
{
    struct Case
    {
        // A level of 1 or more is held between the limits, so 1 becomes 9 under a minimum of 9 and
        // 30 becomes 16. Level 0 and point filtering ignore the minimum and give 1.
        int minimum, maximum, filter, aniso, expected;
    } const cases[] = {
        {9, 16, kTexFilterBilinear, 1, 9}, // forced on
        {9, 16, kTexFilterNearest, 1, 1},  // point filtering never is
        {9, 16, kTexFilterBilinear, 0, 1}, // off stays off
        {1, 16, kTexFilterTrilinear, 30, 16},
        {1, 1, kTexFilterBilinear, 8, 1}, // disabled
    };
    for (const Case& c : cases)
    {
        // Lives for one pass, so the limits are back at 1 and 16 before the next case.
        ScopedAnisoLimits limits(c.minimum, c.maximum);
        EXPECT_EQ(Settings(c.filter, c.aniso).EffectiveAnisoLevel(), c.expected)
            << c.minimum << ".." << c.maximum << " filter " << c.filter << " aniso " << c.aniso;
    }
}

TEST(TextureSettings, ApplySendsTheSettingsToTheDevice)
{
    ScopedRecordingDevice scoped;
    TextureSettings settings = Settings(kTexFilterTrilinear, 4);
    settings.m_WrapMode = kTexWrapClamp;
    settings.Apply(12, kTexDim2D, true, 0);
    // The numbers are texture, dimension, filter, wrap, anisotropy, mip flag and colour space.
    EXPECT_EQ(scoped.device.calls, (std::vector<std::string>{"SetTextureParams 12 2 2 1 4 1 0"}));
}

TEST(TextureSettings, ConsistencyClampsStoredModes)
{
    TextureSettings settings;
    settings.m_FilterMode = 7;
    settings.m_WrapMode = -3;
    settings.CheckConsistency();
    // Each mode moves to the nearest end of its range: 7 comes down to 2 and -3 goes up to 0.
    EXPECT_EQ(settings.m_FilterMode, 2);
    EXPECT_EQ(settings.m_WrapMode, 0);
    settings.Reset();
    EXPECT_EQ(settings.m_FilterMode, 1);
    EXPECT_EQ(settings.m_Aniso, 1);
}

TEST(TextureSettings, OutOfRangeLimitsAreReportedAndKept)
{
    LogCapture log;
    // The log capture has to exist first, because setting the limits is what writes the messages.
    ScopedAnisoLimits limits(0, 20);
    EXPECT_TRUE(log.Contains("gUserMinAniso < 1"));
    EXPECT_TRUE(log.Contains("gUserMaxAniso > 16"));
    // Starting from -1 shows that both values are really written.
    int minimum = -1, maximum = -1;
    TextureSettings::GetAnisoLimits(minimum, maximum);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 20);
}

TEST(TextureSettings, WithoutADeviceSettingsAreKeptAndNothingIsApplied)
{
    // The test only means something with no device installed, so it stops here if one is.
    ASSERT_FALSE(IsGfxDevice());
    TextureSettings settings = Settings(kTexFilterBilinear, 1);
    settings.m_WrapMode = 1;
    settings.Apply(0, kTexDim2D, true, 0);
    EXPECT_EQ(settings.m_WrapMode, 1);
}

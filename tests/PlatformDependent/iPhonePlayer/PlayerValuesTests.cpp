/*
 * Checks the functions through which frame rate, orientation, GLES limit, screen scale and player
 * settings are read and set. The values outlive a single test, so a test that changes one puts it
 * back or leaves it at the value the others start from. Settings and orientation are read through
 * objects the engine may not have yet, and the tests cover both the missing object and the present
 * one.
 */
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"

#include <gtest/gtest.h>

#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
TEST(PlayerValues, TargetFrameRateIsKeptWithinOneToSixty)
{
    const int previous = GetTargetFrameRate();
    // Rates below 1 read back as 30, not as the lower bound 1, while 61 is cut down to 60.
    for (const auto& [rate, expected] : {std::pair{-1, 30}, {0, 30}, {1, 1}, {45, 45}, {60, 60}, {61, 60}})
    {
        SetTargetFrameRate(rate);
        EXPECT_EQ(PlayerGetTargetFrameRate(), expected) << rate;
    }
    SetTargetFrameRate(previous);
}

TEST(PlayerValues, OrientationsOutsideTwoToFourArePortrait)
{
    // Rows hold the orientation, the orientation returned and its bit, 1 << (orientation - 1), so
    // 4 gives 8; anything outside the range falls back to 1 with bit 1.
    const int cases[][3] = {{1, 1, 1}, {2, 2, 2}, {3, 3, 4}, {4, 4, 8}, {5, 1, 1}, {7, 1, 1}, {0, 1, 1}, {-2, 1, 1}};
    for (const auto& [orientation, expected, expectedBit] : cases)
    {
        int bit = 0;
        EXPECT_EQ(OrientationToMaskBit(orientation, &bit), expected) << orientation;
        EXPECT_EQ(bit, expectedBit) << orientation;
    }
    EXPECT_EQ(OrientationToMaskBit(3, nullptr), 3);
}

TEST(PlayerValues, TheHostCanLimitTheGLESVersion)
{
    for (const auto& [version, supported] : {std::pair{0, false}, {1, true}, {2, true}, {3, false}})
        EXPECT_EQ(PlayerIsGLESApiSupported(version), supported) << version;
    PlayerLimitGLESApi(1);
    EXPECT_TRUE(PlayerIsGLESApiSupported(1));
    EXPECT_FALSE(PlayerIsGLESApiSupported(2));
    // The loop above needs 2 supported, so the limit goes back up.
    PlayerLimitGLESApi(2);
}

TEST(PlayerValues, ScreenScaleIsWhatTheSurfaceRecorded)
{
    const float previous = PlayerGetScreenScale();
    PlayerSetScreenScale(2.0f);
    EXPECT_EQ(PlayerGetScreenScale(), 2.0f);
    PlayerSetScreenScale(previous);
}

TEST(PlayerValues, SettingsReadTheirDefaultsUntilTheEngineHasThem)
{
    Object* previous = GetGlobalManager(kPlayerSettingsSlot);
    SetGlobalManager(kPlayerSettingsSlot, nullptr);
    EXPECT_EQ(PlayerGetAccelerometerFrequency(), 60);
    EXPECT_EQ(PlayerGetActivityIndicatorStyle(), -1);
    EXPECT_FALSE(PlayerUse32BitDisplayBuffer());
    EXPECT_EQ(PlayerGetTargetResolution(), 0);

    PlayerSettings* settings = NewTestObject<PlayerSettings>();
    settings->SetUse32BitDisplayBuffer(true);
    SetGlobalManager(kPlayerSettingsSlot, settings);
    EXPECT_TRUE(PlayerUse32BitDisplayBuffer());
    // The slot is refilled before the settings are destroyed, so it never points at a dead object.
    SetGlobalManager(kPlayerSettingsSlot, previous);
    DestroyObjectLocked(settings);
}

TEST(PlayerValues, OrientationsGoThroughTheScreenManager)
{
    EXPECT_EQ(PlayerGetRequestedOrientation(), 1);
    EXPECT_FALSE(PlayerIsOrientationAllowed(1));

    InstallScreenManager(new ScreenManagerIPhone);
    ScreenManager& screen = *GetScreenManager();
    screen.SetRequestedOrientation(5);
    // Permission goes by mask bit: 8 belongs to orientation 4, so bit 4, which is orientation 3,
    // stays refused.
    screen.SetAllowedOrientation(8, true);
    EXPECT_EQ(PlayerGetRequestedOrientation(), 5);
    EXPECT_TRUE(PlayerIsOrientationAllowed(8));
    EXPECT_FALSE(PlayerIsOrientationAllowed(4));
    PlayerSetActualOrientation(3);
    EXPECT_EQ(screen.GetScreenOrientation(), 3);
    ReleaseScreenManager();
}
} // namespace

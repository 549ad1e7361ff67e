/*
 * Checks how the gyroscope is enabled, how its update interval is kept and when its values change.
 * The tests describe the hardware through the motion manager, enable the gyroscope, call
 * ReadMotionValues and then look at the getters. The gyroscope's state is global and outlives a
 * test, so the fixture resets it before and after each one. One test takes the same path through
 * the engine's input hooks instead of the direct functions.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneGyroscope.h"

#include <gtest/gtest.h>

#include "Frameworks/location/MotionManager.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "Runtime/Input/DeviceInputHooks.h"

namespace
{
class GyroscopeTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetGyroscope(); }
    void TearDown() override
    {
        ResetGyroscope();
        location::MotionManager::setHardware(location::MotionHardware());
    }
    // The raw gyroscope and the device motion report different rates, 1, 2, 3 and 4, 5, 6, so a
    // getter that reads the wrong source is caught.
    static void Install(bool managerAvailable, bool gyroAvailable)
    {
        location::MotionHardware hardware;
        hardware.managerAvailable = managerAvailable;
        hardware.gyroAvailable = gyroAvailable;
        hardware.gyroData = location::RotationRate{1, 2, 3};
        location::DeviceMotion motion;
        motion.attitude = {0.5, 0.5, 0.5, 0.5};
        motion.rotationRate = {4, 5, 6};
        motion.userAcceleration = {0.1, 0.2, 0.3};
        motion.gravity = {0, -1, 0};
        hardware.deviceMotion = motion;
        location::MotionManager::setHardware(hardware);
    }
    // At rest the vectors are zero but the attitude is the identity rotation, with w = 1, so it
    // still works as a rotation.
    static void ExpectRestingValues()
    {
        EXPECT_EQ(GyroscopeImpl::GetRotationRate(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(GyroscopeImpl::GetRotationRateUnbiased(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(GyroscopeImpl::GetGravity(), Vector3f(0.0f, 0.0f, 0.0f));
        EXPECT_EQ(GyroscopeImpl::GetUserAcceleration(), Vector3f(0.0f, 0.0f, 0.0f));
        const Quaternionf attitude = GyroscopeImpl::GetAttitude();
        EXPECT_EQ(attitude.x, 0.0f);
        EXPECT_EQ(attitude.w, 1.0f);
    }
};

TEST_F(GyroscopeTest, TheIntervalIsClampedToASixtiethToOneSecond)
{
    struct Case
    {
        float asked;
        float stored;
    };
    Install(true, true);
    SetGyroEnabled(0, true);
    // 0.001 is raised to 1/60, which is 0.016666668 as a float, 5 is lowered to 1, and 0.25 lies
    // in range and stays as it is.
    for (const Case c : {Case{0.001f, 0.016666668f}, Case{5.0f, 1.0f}, Case{0.25f, 0.25f}})
    {
        SetGyroUpdateInterval(0, c.asked);
        EXPECT_EQ(GyroscopeImpl::GetUpdateInterval(), c.stored) << c.asked;
    }
}

// Scripts reach the gyroscope through the engine's hooks.
TEST_F(GyroscopeTest, ThePlayersHooksRememberTheIntervalUntilEnabled)
{
    Install(true, true);
    InstallPlayerDeviceHooks();
    DeviceInputHooks& device = InstalledHooks<DeviceInputHooks>::Get();
    // Asked for while disabled, the interval is clamped and kept but reads as 0 until the
    // gyroscope is enabled.
    device.SetGyroUpdateInterval(0.001f);
    EXPECT_FALSE(device.GetGyroEnabled());
    EXPECT_EQ(device.GetGyroUpdateInterval(), 0.0f) << "0 while disabled";
    device.SetGyroEnabled(true);
    EXPECT_TRUE(device.GetGyroEnabled());
    EXPECT_TRUE(device.IsGyroAvailable());
    EXPECT_EQ(device.GetGyroUpdateInterval(), 1.0f / 60.0f) << "the remembered, clamped interval";
    // The getters give the values of the last read, so the gravity is checked only after this
    // call.
    ReadMotionValues();
    EXPECT_EQ(device.GetGravity(), Vector3f(0.0f, -1.0f, 0.0f));
    device.SetGyroEnabled(false);
    EXPECT_EQ(device.GetGyroUpdateInterval(), 0.0f);
    UninstallPlayerDeviceHooks();
}

TEST_F(GyroscopeTest, AGyroscopeIsAvailableOnlyOnceAScriptEnablesIt)
{
    Install(true, true);
    // The hardware is fully present here, yet the answer stays false until a script has enabled
    // the gyroscope.
    EXPECT_FALSE(IsGyroAvailable());
    ReadMotionValues();
    ExpectRestingValues();
    EXPECT_EQ(GyroscopeImpl::GetUpdateInterval(), 0.0f);

    SetGyroUpdateInterval(0, 0.1f);
    SetGyroEnabled(0, true);
    EXPECT_TRUE(IsGyroAvailable());
    EXPECT_TRUE(GyroscopeImpl::GetEnabled());
    EXPECT_FLOAT_EQ(GyroscopeImpl::GetUpdateInterval(), 0.1f) << "the desired interval applies on start";
    ReadMotionValues();
    EXPECT_EQ(GyroscopeImpl::GetRotationRate(), Vector3f(1.0f, 2.0f, 3.0f));
    EXPECT_EQ(GyroscopeImpl::GetRotationRateUnbiased(), Vector3f(4.0f, 5.0f, 6.0f));
    EXPECT_EQ(GyroscopeImpl::GetGravity(), Vector3f(0.0f, -1.0f, 0.0f));
    EXPECT_EQ(GyroscopeImpl::GetAttitude().w, 0.5f);

    SetGyroEnabled(0, false);
    EXPECT_FALSE(GyroscopeImpl::GetEnabled());
    EXPECT_EQ(GyroscopeImpl::GetUpdateInterval(), 0.0f);
    // The read after disabling must put the resting values back, or scripts would go on seeing the
    // last rotation.
    ReadMotionValues();
    ExpectRestingValues();
    SetGyroEnabled(0, true);
    EXPECT_TRUE(IsGyroAvailable()) << "a disabled gyroscope can be enabled again";
}

TEST_F(GyroscopeTest, WithoutAGyroscopeOrAManagerEnablingGivesUpForGood)
{
    for (const bool managerAvailable : {true, false})
    {
        // A failed enable is remembered, so without this reset the second round would pass just
        // because of the first.
        ResetGyroscope();
        Install(managerAvailable, false);
        SetGyroEnabled(0, true);
        EXPECT_FALSE(GyroscopeImpl::GetEnabled()) << managerAvailable;
        // Now the hardware is complete, so a refusal can only come from the remembered failure.
        Install(true, true);
        SetGyroEnabled(0, true);
        EXPECT_FALSE(IsGyroAvailable()) << "never tried again";
        ReadMotionValues();
        ExpectRestingValues();
    }
}
} // namespace

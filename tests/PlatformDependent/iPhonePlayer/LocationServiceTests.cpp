/*
 * Drives the location service and the compass through their states, first directly and then
 * through the engine's device hooks. Fixed locations and headings are static settings of
 * LocationManager, and they are delivered only when the virtual clock advances, so a test can look
 * at the state between a start and its first fix. The service state, the screen manager and the
 * main run loop are shared by the process; the fixture sets them up before each test and undoes
 * them afterwards. Headings also depend on the screen orientation held by the screen manager.
 */
#include "PlatformDependent/iPhonePlayer/LocationService.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/location/LocationManager.h"
#include "PlatformDependent/iPhonePlayer/PlayerDeviceHooks.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
// Fixes and headings come from the location settings on a virtual clock.
class LocationServiceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        previous = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
        // Headings are turned by the orientation this manager holds, so one must be installed
        // before the compass is used. TearDown releases it.
        InstallScreenManager(new ScreenManagerIPhone);
        ResetLocationService();
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the service is reset while the screen manager and
        // the virtual loop are still in place.
        ResetLocationService();
        ReleaseScreenManager();
        location::LocationManager::setFixedLocation(std::nullopt);
        location::LocationManager::setFixedHeading(std::nullopt);
        location::LocationManager::setLocationServicesEnabled(true);
        foundation::RunLoop::setMain(previous);
    }
    // Moves the clock on by 10 milliseconds, enough for a pending fix, heading or failure to
    // arrive. Nothing arrives without it.
    void Turn() { clock->advance(0.01); }

    std::shared_ptr<foundation::VirtualClock> clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> previous;
};

TEST_F(LocationServiceTest, StartRunsOnTheFirstFixAndStopOnlyStopsARunningService)
{
    location::LocationManager::setFixedLocation(location::Location{52.5, 13.25});
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceStopped);
    LocationServiceImpl::Start();
    LocationServiceImpl::Start();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceInitializing) << "twice stays initialising";

    // Stop acts only on a running service. Here no fix has arrived yet, so the start stays in
    // force and the next turn brings the service to running.
    LocationServiceImpl::Stop();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceInitializing) << "a stop while initialising does nothing";
    Turn();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceRunning) << "and the updates went on";
    const LocationInfo fix = LocationServiceImpl::GetLastData();
    // 52.5 and 13.25 are exact in binary, so narrowing from double to float loses nothing and
    // plain equality holds.
    EXPECT_EQ(fix.latitude, 52.5f);
    EXPECT_EQ(fix.longitude, 13.25f);
    EXPECT_GT(fix.timestamp, 1.0e9) << "seconds since 1970";

    LocationServiceImpl::Stop();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceStopped);
    // Accuracy is set while the service is stopped, and the start after it goes through
    // initialising again.
    LocationServiceImpl::SetDesiredAccuracy(10.0f);
    LocationServiceImpl::Start();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceInitializing);
}

TEST_F(LocationServiceTest, AFailureFailsLocationAndCompass)
{
    // Only a heading is fixed, no location, so the later Start ends in a failure. The compass is
    // switched on first to show that this failure turns it off as well.
    location::LocationManager::setFixedHeading(10.0);
    CompassImpl::SetEnabled(true);
    Turn();
    EXPECT_TRUE(CompassImpl::GetEnabled());
    LocationServiceImpl::Start();
    Turn();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceFailed);
    EXPECT_FALSE(CompassImpl::GetEnabled());
    LocationServiceImpl::Start();
    EXPECT_EQ(LocationServiceImpl::GetStatus(), kLocationServiceInitializing) << "a failed service starts again";
}

TEST_F(LocationServiceTest, HeadingsTurnWithTheAppliedOrientation)
{
    struct Case
    {
        int orientation;
        float heading;
    };
    location::LocationManager::setFixedHeading(10.0);
    // With a heading of 10, orientation 1 adds nothing, 3 adds 90, 2 adds 180 and 4 adds 270. The
    // cases leave orientation 1 until last, so its 10 also shows that no earlier turn lingers.
    for (const Case c : {Case{3, 100.0f}, Case{2, 190.0f}, Case{4, 280.0f}, Case{1, 10.0f}})
    {
        GetScreenManager()->SetScreenOrientation(c.orientation);
        // Switching off and on again makes a heading arrive anew under the orientation just set.
        CompassImpl::SetEnabled(false);
        CompassImpl::SetEnabled(true);
        Turn();
        ASSERT_TRUE(CompassImpl::GetEnabled()) << c.orientation;
        const HeadingInfo heading = CompassImpl::GetHeadingData();
        EXPECT_FLOAT_EQ(heading.magneticHeading, c.heading) << c.orientation;
        EXPECT_FLOAT_EQ(heading.trueHeading, c.heading) << c.orientation;
    }
}

TEST_F(LocationServiceTest, ANaNHeadingIsStoredAsGiven)
{
    // NaN does not compare equal to anything, itself included, so the check below uses isnan. It
    // still counts as a heading and enables the compass.
    location::LocationManager::setFixedHeading(std::numeric_limits<double>::quiet_NaN());
    CompassImpl::SetEnabled(true);
    Turn();
    EXPECT_TRUE(CompassImpl::GetEnabled());
    EXPECT_TRUE(std::isnan(CompassImpl::GetHeadingData().magneticHeading));
}

TEST_F(LocationServiceTest, WithoutHeadingSupportTheCompassStaysOff)
{
    // No heading is fixed in this test, which stands for a device without heading support: the
    // request is accepted but the compass never reports itself enabled.
    CompassImpl::SetEnabled(true);
    Turn();
    EXPECT_FALSE(CompassImpl::GetEnabled());
    // Whether the user allows location is a separate setting, unaffected by the compass staying
    // off.
    EXPECT_TRUE(LocationServiceImpl::IsEnabledByUser());
    location::LocationManager::setLocationServicesEnabled(false);
    EXPECT_FALSE(LocationServiceImpl::IsEnabledByUser());
}

// Scripts reach the service and the compass through the engine's hooks.
TEST_F(LocationServiceTest, ThePlayersHooksCarryLocationAndHeadings)
{
    InstallPlayerDeviceHooks();
    DeviceInputHooks& device = InstalledHooks<DeviceInputHooks>::Get();
    location::LocationManager::setFixedLocation(location::Location{52.5, 13.25});
    location::LocationManager::setFixedHeading(10.0);
    GetScreenManager()->SetScreenOrientation(3);

    device.StartLocationService(5.0f, 10.0f);
    // The rule that a stop is ignored while initialising holds through the hooks too.
    device.StopLocationService();
    EXPECT_EQ(device.GetLocationServiceStatus(), kLocationServiceInitializing);
    device.SetCompassEnabled(true);
    EXPECT_FALSE(device.GetCompassEnabled()) << "no heading yet";
    Turn();
    EXPECT_EQ(device.GetLocationServiceStatus(), kLocationServiceRunning);
    EXPECT_EQ(device.GetLastLocation().latitude, 52.5f);
    EXPECT_EQ(device.GetLastLocation().longitude, 13.25f);
    EXPECT_TRUE(device.GetCompassEnabled());
    EXPECT_FLOAT_EQ(device.GetHeading().magneticHeading, 100.0f) << "10 + 360 - 270";
    EXPECT_TRUE(device.IsLocationServiceEnabledByUser());

    UninstallPlayerDeviceHooks();
    // The hooks are fetched again after the uninstall; what is installed now answers with status
    // 0, although the service itself was left running.
    EXPECT_EQ(InstalledHooks<DeviceInputHooks>::Get().GetLocationServiceStatus(), 0);
}

TEST(LocationServiceDelegate, RefusesTheCalibrationScreen)
{
    LocationServiceDelegate delegate;
    location::LocationManager manager;
    // The method is optional for a delegate, so refusing takes both: claiming the selector, and
    // answering false when called.
    EXPECT_TRUE(delegate.respondsToSelector("locationManagerShouldDisplayHeadingCalibration:"));
    EXPECT_FALSE(delegate.locationManagerShouldDisplayHeadingCalibration(manager));
}
} // namespace

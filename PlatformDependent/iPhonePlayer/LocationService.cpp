/*
 * Keeps the latest position and heading that one lazily made location manager reports, with a
 * status for each. Callbacks from the manager write into a single shared record and the getters
 * copy out of it, so a reader gets the last values at once and does not wait for the hardware. A
 * start marks its side as initialising, the first callback moves it to running, and an error marks
 * both failed. Accuracy and distance settings rest in the record until the next start hands them
 * to the manager.
 */
#include "PlatformDependent/iPhonePlayer/LocationService.h"

#include <cmath>
#include <memory>

#include "Frameworks/foundation/Date.h"
#include "Frameworks/location/LocationManager.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
constexpr float kAccuracyKilometer = 1000.0f;
constexpr float kDefaultDistanceFilter = 500.0f;
constexpr const char* kCalibrationSelector = "locationManagerShouldDisplayHeadingCalibration:";

// The manager is given a plain pointer to the delegate. Members are destroyed in reverse order, so
// the delegate stands first to outlive the manager.
struct LocationService
{
    std::unique_ptr<LocationServiceDelegate> delegate;
    std::unique_ptr<location::LocationManager> manager;
    int locationStatus = kLocationServiceStopped;
    int compassStatus = kLocationServiceStopped;
    float desiredAccuracy = kAccuracyKilometer;
    float distanceFilter = kDefaultDistanceFilter;
    LocationInfo lastLocation;
    HeadingInfo lastHeading;
};

// Never destroyed: at exit the manager would stop its timers on a run loop already gone.
LocationService& gService = *new LocationService;

location::LocationManager& Manager()
{
    if (gService.manager == nullptr)
    {
        gService.delegate = std::make_unique<LocationServiceDelegate>();
        gService.manager = std::make_unique<location::LocationManager>();
        gService.manager->setDelegate(gService.delegate.get());
    }
    return *gService.manager;
}

// Headings are reported against the screen as the player shows it.
float HeadingOffset()
{
    const ScreenManager* screen = GetScreenManager();
    switch (screen != nullptr ? screen->GetScreenOrientation() : 1)
    {
    case 2:
        return -180.0f;
    case 3:
        return -270.0f;
    case 4:
        return -90.0f;
    default:
        return 0.0f;
    }
}

double SecondsSince1970()
{
    return foundation::Date::now().timeIntervalSince1970();
}
} // namespace

void LocationServiceDelegate::locationManagerDidUpdateToLocationFromLocation(
    location::LocationManager& /*manager*/, const location::Location& newLocation,
    const std::optional<location::Location>& /*oldLocation*/)
{
    // A fix also brings the status back from failed, since the error callback does not stop the
    // updates.
    gService.locationStatus = kLocationServiceRunning;
    LocationInfo& info = gService.lastLocation;
    info.latitude = static_cast<float>(newLocation.latitude);
    info.longitude = static_cast<float>(newLocation.longitude);
    // The platform's fixes carry no altitude or accuracy.
    info.altitude = 0.0f;
    info.horizontalAccuracy = 0.0f;
    info.verticalAccuracy = 0.0f;
    info.timestamp = SecondsSince1970();
}

void LocationServiceDelegate::locationManagerDidUpdateHeading(location::LocationManager& /*manager*/,
                                                              double magneticHeadingDegrees)
{
    gService.compassStatus = kLocationServiceRunning;
    // The offset is at least -270, so adding 360 first keeps the sum above zero for headings from
    // 0 up, and fmod brings it below 360. With orientation 4 a heading of 10 gives 10 + 360 - 90 =
    // 280; with orientation 1, 350 gives 710 and then 350 again.
    const float heading = std::fmod(static_cast<float>(magneticHeadingDegrees) + 360.0f + HeadingOffset(), 360.0f);
    HeadingInfo& info = gService.lastHeading;
    // The platform knows no true north and gives no raw readings.
    info.magneticHeading = heading;
    info.trueHeading = heading;
    info.rawX = info.rawY = info.rawZ = 0.0f;
    info.timestamp = SecondsSince1970();
}

void LocationServiceDelegate::locationManagerDidFailWithError(location::LocationManager& /*manager*/,
                                                              const std::string& /*error*/)
{
    // The error is not looked at, so it counts against both services, even one that was stopped.
    // The last fix and heading stay readable.
    gService.locationStatus = kLocationServiceFailed;
    gService.compassStatus = kLocationServiceFailed;
}

bool LocationServiceDelegate::locationManagerShouldDisplayHeadingCalibration(location::LocationManager& /*manager*/)
{
    return false;
}

bool LocationServiceDelegate::respondsToSelector(std::string_view selector) const
{
    return selector == kCalibrationSelector;
}

namespace LocationServiceImpl
{
void SetDesiredAccuracy(float metres)
{
    gService.desiredAccuracy = metres;
}

void SetDistanceFilter(float metres)
{
    gService.distanceFilter = metres;
}

void Start()
{
    // Only running blocks a start: from initialising or failed, the settings are applied again and
    // updates asked for again.
    if (gService.locationStatus == kLocationServiceRunning)
        return;
    location::LocationManager& manager = Manager();
    manager.setDesiredAccuracy(gService.desiredAccuracy);
    manager.setDistanceFilter(gService.distanceFilter);
    manager.startUpdatingLocation();
    gService.locationStatus = kLocationServiceInitializing;
}

void Stop()
{
    if (gService.locationStatus != kLocationServiceRunning)
        return;
    Manager().stopUpdatingLocation();
    gService.locationStatus = kLocationServiceStopped;
}

bool IsEnabledByUser()
{
    return location::LocationManager::locationServicesEnabled();
}

int GetStatus()
{
    return gService.locationStatus;
}

LocationInfo GetLastData()
{
    return gService.lastLocation;
}
} // namespace LocationServiceImpl

namespace CompassImpl
{
void SetEnabled(bool enabled)
{
    if (enabled)
    {
        if (gService.compassStatus == kLocationServiceRunning || !location::LocationManager::headingAvailable())
            return;
        Manager().startUpdatingHeading();
        gService.compassStatus = kLocationServiceInitializing;
        return;
    }
    if (gService.compassStatus != kLocationServiceRunning)
        return;
    Manager().stopUpdatingHeading();
    gService.compassStatus = kLocationServiceStopped;
}

bool GetEnabled()
{
    // False until the first heading arrives, even right after enabling.
    return gService.compassStatus == kLocationServiceRunning;
}

HeadingInfo GetHeadingData()
{
    return gService.lastHeading;
}
} // namespace CompassImpl

void ResetLocationService()
{
    // The manager must go before the delegate it points to. The assignment below moves members in
    // declaration order, so on its own it would free the delegate first.
    gService.manager.reset();
    gService.delegate.reset();
    gService = LocationService();
}

#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "Frameworks/location/Location.h"
#include "Frameworks/location/LocationManagerDelegate.h"

// Scripts' location service and compass: one location manager of their own,
// separate from the app's, made on first use. Main thread only; the manager
// calls back on the main run loop.

enum LocationServiceStatus
{
    kLocationServiceStopped = 0,
    kLocationServiceInitializing = 1,
    kLocationServiceRunning = 2,
    kLocationServiceFailed = 3
};

// What scripts read, in this order.
struct LocationInfo
{
    double timestamp = 0.0;
    float latitude = 0.0f;
    float longitude = 0.0f;
    float altitude = 0.0f;
    float horizontalAccuracy = 0.0f;
    float verticalAccuracy = 0.0f;
};

struct HeadingInfo
{
    float magneticHeading = 0.0f;
    float trueHeading = 0.0f;
    float rawX = 0.0f;
    float rawY = 0.0f;
    float rawZ = 0.0f;
    double timestamp = 0.0;
};

// Hears the scripts' location manager.
class LocationServiceDelegate final : public location::LocationManagerDelegate
{
public:
    void locationManagerDidUpdateToLocationFromLocation(location::LocationManager& manager,
                                                        const location::Location& newLocation,
                                                        const std::optional<location::Location>& oldLocation) override;
    void locationManagerDidUpdateHeading(location::LocationManager& manager, double magneticHeadingDegrees) override;
    void locationManagerDidFailWithError(location::LocationManager& manager, const std::string& error) override;
    // The calibration screen never shows over the game.
    bool locationManagerShouldDisplayHeadingCalibration(location::LocationManager& manager) override;
    bool respondsToSelector(std::string_view selector) const override;
};

namespace LocationServiceImpl
{
// Metres, for the next start.
void SetDesiredAccuracy(float metres);
void SetDistanceFilter(float metres);
// Unless running: the settings apply, updates start and the status becomes initialising.
void Start();
// Only while running; a stop while initialising leaves the updates going.
void Stop();
bool IsEnabledByUser();
int GetStatus();
LocationInfo GetLastData();
} // namespace LocationServiceImpl

namespace CompassImpl
{
// Enabling does nothing without heading support.
void SetEnabled(bool enabled);
bool GetEnabled();
HeadingInfo GetHeadingData();
} // namespace CompassImpl

// As a fresh process has it: no manager, both stopped, the default settings.
void ResetLocationService();

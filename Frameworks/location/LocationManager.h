#pragma once
// The device's location service. There is no receiver here: fixes come from
// a setting (one fixed position) or from a script file whose path follows
// the address book's pattern (setStorePath at start-up; until then
// "location.txt" in the user's config folder). The script holds one fix a
// line, "LAT,LON"; blank lines and lines starting with "#" are skipped, and
// a bad line is logged and skipped. Fixes are delivered on the main run loop
// one second apart, the first on the next turn; the last fix stays.
// Without a setting or a usable script there is no fix at all, and starting
// location updates reports the failure "location unknown" on the next turn.
// The compass is a setting too, a fixed magnetic heading in degrees reported
// once on the next turn after heading updates start, or else the headings of
// the sensor script, timed from that start; a heading closer than the heading
// filter to the last one reported is dropped. Without either no heading is
// ever reported. The desired accuracy is kept for the app to read; fixes come
// as the script has them whatever it is.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/location/Location.h"
#include "Frameworks/location/LocationManagerDelegate.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace location {

class LocationManager {
public:
    using UpdateHandler = std::function<void(const Location& fix)>;
    // Every change of heading is reported.
    static constexpr double kHeadingFilterNone = -1;
    static constexpr double kDefaultHeadingFilter = 1;
    static constexpr double kAccuracyBest = -1;
    static constexpr double kAccuracyHundredMeters = 100;
    // Every movement is reported.
    static constexpr double kDistanceFilterNone = -1;
    static constexpr const char* kLocationUnknown = "location unknown";

    static void setStorePath(std::string path);
    static std::string storePath();
    // A fixed position that takes the place of the script; nullopt goes back
    // to the script.
    static void setFixedLocation(std::optional<Location> fix);

    // The fixes of the script (or the fixed position) in order.
    static std::vector<Location> scriptedFixes();
    // The compass's magnetic heading in degrees; nullopt: no compass reading.
    static void setFixedHeading(std::optional<double> degrees);
    static std::optional<double> fixedHeading();
    // Whether a compass reading can come: the setting or the sensor script's.
    static bool headingAvailable();
    // Whether the user lets apps use location services; a setting, on unless turned off.
    static void setLocationServicesEnabled(bool enabled);
    static bool locationServicesEnabled();

    LocationManager() = default;
    ~LocationManager()
    {
        stopUpdatingLocation();
        stopUpdatingHeading();
    }
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    LocationManagerDelegate* delegate() const { return delegate_; }
    void setDelegate(LocationManagerDelegate* delegate) { delegate_ = delegate; }
    // Degrees; kHeadingFilterNone reports every heading.
    double headingFilter() const { return headingFilter_; }
    void setHeadingFilter(double degrees) { headingFilter_ = degrees; }
    // Metres; kAccuracyBest asks for the best the device has.
    double desiredAccuracy() const { return desiredAccuracy_; }
    void setDesiredAccuracy(double metres) { desiredAccuracy_ = metres; }
    // Metres; kept for the app to read: the script's fixes all come, however close.
    double distanceFilter() const { return distanceFilter_; }
    void setDistanceFilter(double metres) { distanceFilter_ = metres; }

    // Fixes go to the handler, when given, and to the delegate.
    void startUpdatingLocation(UpdateHandler handler = {});
    void stopUpdatingLocation();
    using HeadingHandler = std::function<void(double magneticHeadingDegrees)>;
    // Headings go to the handler, when given, and to the delegate.
    void startUpdatingHeading(HeadingHandler handler = {});
    void stopUpdatingHeading();
    // How often the delegate let the calibration panel show.
    int headingCalibrationsShown() const { return headingCalibrationsShown_; }
    // The newest fix delivered; nothing before the first.
    const std::optional<Location>& location() const { return location_; }

private:
    // A compass event of the script: a heading, or a calibration request.
    struct CompassEvent {
        double at = 0;
        std::optional<double> degrees;
    };
    void deliver(std::size_t index);
    void deliverCompassEvent(std::size_t index);
    void reportHeading(double degrees);

    LocationManagerDelegate* delegate_ = nullptr;
    double headingFilter_ = kDefaultHeadingFilter;
    double desiredAccuracy_ = kAccuracyBest;
    double distanceFilter_ = kDistanceFilterNone;
    std::vector<Location> fixes_;
    UpdateHandler handler_;
    std::vector<CompassEvent> compassEvents_;
    HeadingHandler headingHandler_;
    std::optional<double> lastHeading_;
    int headingCalibrationsShown_ = 0;
    std::optional<Location> location_;
    std::shared_ptr<foundation::Timer> timer_;
    std::shared_ptr<foundation::Timer> headingTimer_;
};

}  // namespace location

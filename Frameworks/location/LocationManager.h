#pragma once
// The device's location service. There is no receiver here: fixes come from
// a setting (one fixed position) or from a script file whose path follows
// the address book's pattern (setStorePath at start-up; until then
// "location.txt" in the user's config folder). The script holds one fix a
// line, "LAT,LON"; blank lines and lines starting with "#" are skipped, and
// a bad line is logged and skipped. Fixes are delivered on the main run loop
// one second apart, the first on the next turn; the last fix stays.
// Without a setting or a usable script there is no fix at all.
// The compass is a setting too: a fixed magnetic heading in degrees, reported
// once on the next turn after heading updates start; without it no heading
// is ever reported.

#include "Frameworks/foundation/Timer.h"
#include "Frameworks/location/Location.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace location {

class LocationManager {
public:
    using UpdateHandler = std::function<void(const Location& fix)>;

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

    LocationManager() = default;
    ~LocationManager()
    {
        stopUpdatingLocation();
        stopUpdatingHeading();
    }
    LocationManager(const LocationManager&) = delete;
    LocationManager& operator=(const LocationManager&) = delete;

    void startUpdatingLocation(UpdateHandler handler);
    void stopUpdatingLocation();
    using HeadingHandler = std::function<void(double magneticHeadingDegrees)>;
    void startUpdatingHeading(HeadingHandler handler);
    void stopUpdatingHeading();
    // The newest fix delivered; nothing before the first.
    const std::optional<Location>& location() const { return location_; }

private:
    void deliver(std::size_t index);

    std::vector<Location> fixes_;
    UpdateHandler handler_;
    std::optional<Location> location_;
    std::shared_ptr<foundation::Timer> timer_;
    std::shared_ptr<foundation::Timer> headingTimer_;
};

}  // namespace location

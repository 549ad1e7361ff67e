#pragma once
// Who hears a location manager: fixes (with the one before), compass
// headings, failures, and the question whether the compass's calibration
// panel may show. Every message is optional; a delegate that answers the
// calibration question says so through respondsToSelector, so that whoever
// passes the question on can tell "no" from "no answer".

#include "Frameworks/location/Location.h"

#include <optional>
#include <string>
#include <string_view>

namespace location {

class LocationManager;

class LocationManagerDelegate {
public:
    virtual ~LocationManagerDelegate() = default;
    // oldLocation is empty for the first fix.
    virtual void locationManagerDidUpdateToLocationFromLocation(LocationManager& /*manager*/,
                                                                const Location& /*newLocation*/,
                                                                const std::optional<Location>& /*oldLocation*/)
    {
    }
    virtual void locationManagerDidUpdateHeading(LocationManager& /*manager*/, double /*magneticHeadingDegrees*/) {}
    virtual void locationManagerDidFailWithError(LocationManager& /*manager*/, const std::string& /*error*/) {}
    virtual bool locationManagerShouldDisplayHeadingCalibration(LocationManager& /*manager*/) { return false; }
    // "locationManagerShouldDisplayHeadingCalibration:" when it answers.
    virtual bool respondsToSelector(std::string_view /*selector*/) const { return false; }
};

}  // namespace location

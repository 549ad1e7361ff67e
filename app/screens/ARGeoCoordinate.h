#pragma once
// A camera-view coordinate for a place on the earth, worked out against the
// device's location: ground distance and height difference give the distance
// and inclination, raw degree differences the compass angle.

#include "Frameworks/location/Location.h"
#include "app/screens/ARCoordinate.h"

#include <optional>

namespace quorva {

struct GeoLocation {
    location::Location coordinate;
    double altitude = 0; // metres
};

class ARGeoCoordinate : public ARCoordinate {
public:
    static ARGeoCoordinate coordinateWithLocation(const GeoLocation& location);
    static ARGeoCoordinate coordinateWithLocation(const GeoLocation& location, const GeoLocation& origin);

    // Recomputes distance, inclination and azimuth from the origin; without
    // a place location nothing changes. A place at the origin itself gets
    // inclination 0, so it is never placed at a point that is not a number.
    void calibrateUsingOrigin(const GeoLocation& origin);

    // Compass angle from one point to another, in [0, 2π), on raw degree
    // differences (no correction for latitude), in single precision.
    static float angleFromCoordinate(const location::Location& from, const location::Location& to);

    std::optional<GeoLocation> geoLocation;
};

} // namespace quorva

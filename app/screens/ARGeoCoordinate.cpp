/*
 * Turns a place and an origin into the distance, inclination and azimuth of a marker.
 */
#include "app/screens/ARGeoCoordinate.h"

#include <cmath>
#include <numbers>

namespace quorva {

ARGeoCoordinate ARGeoCoordinate::coordinateWithLocation(const GeoLocation& location)
{
    ARGeoCoordinate coordinate;
    coordinate.title = "";
    coordinate.geoLocation = location;
    return coordinate;
}

ARGeoCoordinate ARGeoCoordinate::coordinateWithLocation(const GeoLocation& location, const GeoLocation& origin)
{
    ARGeoCoordinate coordinate = coordinateWithLocation(location);
    coordinate.calibrateUsingOrigin(origin);
    return coordinate;
}

void ARGeoCoordinate::calibrateUsingOrigin(const GeoLocation& origin)
{
    if (!geoLocation)
        return;
    const double ground = origin.coordinate.distanceFromLocation(geoLocation->coordinate);
    // Positive when the place lies below the origin.
    const double rise = origin.altitude - geoLocation->altitude;
    radialDistance = std::sqrt(ground * ground + rise * rise);
    // The sine of the ratio, not its arc sine: the two agree closely for
    // places at street level, and the markers were tuned with the sine.
    float angle = radialDistance > 0 ? std::sin(static_cast<float>(std::fabs(rise) / radialDistance)) : 0.0f;
    // The angle came from the absolute height difference, so the sign is put back here. With 30 m
    // of ground and a place 40 m lower, the distance is 50, the ratio 0.8 and the inclination
    // about -0.717.
    if (origin.altitude > geoLocation->altitude)
        angle = -angle;
    inclination = angle;
    azimuth = angleFromCoordinate(origin.coordinate, geoLocation->coordinate);
}

float ARGeoCoordinate::angleFromCoordinate(const location::Location& from, const location::Location& to)
{
    const auto deltaLongitude = static_cast<float>(to.longitude - from.longitude);
    const auto deltaLatitude = static_cast<float>(to.latitude - from.latitude);
    // Due north or south would divide by zero below; two equal points count as north.
    if (deltaLongitude == 0)
        return deltaLatitude < 0 ? std::numbers::pi_v<float> : 0.0f;
    // One degree north and one east gives π/2 - π/4 = π/4. One north and one west gives 3π/4, and
    // the added π makes it 7π/4.
    const auto candidate = static_cast<float>(std::numbers::pi / 2 - std::atan(deltaLatitude / deltaLongitude));
    return deltaLongitude > 0 ? candidate : candidate + std::numbers::pi_v<float>;
}

} // namespace quorva

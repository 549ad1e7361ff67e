/*
 * Measures the distance between two positions and reads a position from text. Positions are held
 * in degrees and turned into radians only for the trigonometry.
 */
#include "Frameworks/location/Location.h"

#include "Frameworks/location/FiniteNumber.h"

#include <cmath>
#include <numbers>

namespace location {

namespace {

constexpr double kEarthMeanRadius = 6371008.8;

double radians(double degrees)
{
    return degrees * std::numbers::pi / 180.0;
}

}  // namespace

double Location::distanceFromLocation(const Location& other) const
{
    const double dLatitude = radians(other.latitude - latitude);
    const double dLongitude = radians(other.longitude - longitude);
    const double a = std::sin(dLatitude / 2) * std::sin(dLatitude / 2) +
                     std::cos(radians(latitude)) * std::cos(radians(other.latitude)) * std::sin(dLongitude / 2) *
                         std::sin(dLongitude / 2);
    // Rounding could lift the root just above 1 for points on opposite sides of the earth, and
    // asin would then give NaN. One degree along the equator comes to about 111,195 m.
    return 2 * kEarthMeanRadius * std::asin(std::min(1.0, std::sqrt(a)));
}

std::optional<Location> Location::fromText(std::string_view text)
{
    const std::size_t comma = text.find(',');
    if (comma == std::string_view::npos)
        return std::nullopt;
    const std::optional<double> latitude = finiteNumber(text.substr(0, comma));
    // Further commas stay in this part, so "47,8,400" is refused because "8,400" is not a number.
    const std::optional<double> longitude = finiteNumber(text.substr(comma + 1));
    if (!latitude || !longitude || std::abs(*latitude) > 90 || std::abs(*longitude) > 180)
        return std::nullopt;
    return Location{*latitude, *longitude};
}

}  // namespace location

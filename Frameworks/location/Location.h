#pragma once
// A position on the earth, as the device's location service reports it.

#include <optional>
#include <string>
#include <string_view>

namespace location {

struct Location {
    double latitude = 0;
    double longitude = 0;

    // The great-circle distance in metres (haversine on a sphere of the
    // earth's mean radius, 6,371,008.8 m): within 0.5% of the ellipsoid,
    // which is far finer than the one-decimal miles the app shows.
    double distanceFromLocation(const Location& other) const;

    // "LAT,LON" in degrees, blanks allowed around either number; nothing
    // unless both are numbers in range.
    static std::optional<Location> fromText(std::string_view text);

    bool operator==(const Location&) const = default;
};

}  // namespace location

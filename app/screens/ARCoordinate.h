#pragma once
// A marker's place around the device as the camera view sees it: a distance,
// an angle above the horizon and a compass angle (clockwise from north).

#include <cstdint>
#include <optional>
#include <string>

namespace quorva {

class ARCoordinate {
public:
    virtual ~ARCoordinate() = default;

    static ARCoordinate coordinateWithRadialDistance(double radialDistance, double inclination, double azimuth);

    double radialDistance = 0; // metres
    double inclination = 0;    // radians, negative below the horizon
    double azimuth = 0;        // radians, east is π/2
    std::optional<std::string> title;
    std::optional<std::string> subtitle;

    // Same values, and both titles none or both equal.
    bool isEqualToCoordinate(const ARCoordinate& other) const;
    std::uint32_t hash() const;
    // "TITLE r: 100.000m φ: 90.000° θ: 0.000°" (azimuth φ, inclination θ).
    std::string description() const;
};

} // namespace quorva

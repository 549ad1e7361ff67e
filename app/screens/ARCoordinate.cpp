/*
 * Makes, compares, hashes and prints marker positions held as a distance and two angles in
 * radians.
 */
#include "app/screens/ARCoordinate.h"

#include <cstdio>
#include <functional>

namespace quorva {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

std::uint32_t textHash(const std::optional<std::string>& text)
{
    // A missing text gives 0, which leaves the other text's hash unchanged when the two are
    // combined.
    return text ? static_cast<std::uint32_t>(std::hash<std::string>{}(*text)) : 0u;
}

} // namespace

ARCoordinate ARCoordinate::coordinateWithRadialDistance(double radialDistance, double inclination, double azimuth)
{
    ARCoordinate coordinate;
    coordinate.radialDistance = radialDistance;
    coordinate.inclination = inclination;
    coordinate.azimuth = azimuth;
    coordinate.title = "";
    return coordinate;
}

bool ARCoordinate::isEqualToCoordinate(const ARCoordinate& other) const
{
    if (this == &other)
        return true;
    // The numbers are compared exactly, with no tolerance, so a marker measured again from another
    // origin can stop matching its earlier copy.
    return radialDistance == other.radialDistance && inclination == other.inclination && azimuth == other.azimuth &&
           title == other.title;
}

std::uint32_t ARCoordinate::hash() const
{
    // Truncated toward zero, wrapped into 32 bits as the sum is.
    const auto whole = static_cast<std::int64_t>(radialDistance + inclination + azimuth);
    // A distance of 100 with angles -0.5 and 1.2 sums to 100.7 and adds 100.
    return (textHash(title) ^ textHash(subtitle)) + static_cast<std::uint32_t>(whole);
}

std::string ARCoordinate::description() const
{
    char numbers[128];
    std::snprintf(numbers, sizeof numbers, " r: %.3fm φ: %.3f° θ: %.3f°", radialDistance, azimuth * kDegreesPerRadian,
                  inclination * kDegreesPerRadian);
    // A missing title prints as "(null)", which tells it from an empty one.
    return (title ? *title : std::string("(null)")) + numbers;
}

} // namespace quorva

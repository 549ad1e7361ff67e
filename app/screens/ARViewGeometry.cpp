/*
 * Turns compass and smoothed gravity readings into a line of sight, then tests or projects
 * directions against it. Azimuths are radians within one turn, so the seam at north needs care.
 * Inclinations do not wrap.
 */
#include "app/screens/ARViewGeometry.h"

#include <cmath>
#include <numbers>

namespace quorva {
namespace {

constexpr double kTwoPi = 2 * std::numbers::pi;
constexpr double kRadiansPerDegree = 0.017453292519943295;

// A centre at 0.1 gives −0.15, which wraps to about 6.133.
double leftEdge(double centerAzimuth)
{
    const double left = centerAzimuth - ARViewGeometry::kHalfWidth;
    return left < 0 ? left + kTwoPi : left;
}

} // namespace

double ARViewGeometry::azimuthForHeading(double degrees) { return std::fmod(degrees, 360.0) * kRadiansPerDegree; }

double ARViewGeometry::inclinationForGravity(double y, double z, double last)
{
    // With y negative, both branches approach 0 as z nears 0, so tilting through upright causes no
    // jump.
    if (z > 0)
        return std::atan(y / z) + std::numbers::pi / 2;
    if (z < 0)
        return std::atan(y / z) - std::numbers::pi / 2;
    // The limits of the two branches: an exactly upright device looks level.
    if (y < 0)
        return 0;
    if (y > 0)
        return std::numbers::pi;
    return last;
}

bool ARViewGeometry::viewportContains(double azimuth, double inclination, double centerAzimuth, double centerInclination)
{
    const double left = leftEdge(centerAzimuth);
    double right = centerAzimuth + kHalfWidth;
    if (right > kTwoPi)
        right -= kTwoPi;
    // Left beyond right means the picture spans north: centre 0.1 gives 6.133 to 0.35, so 6.2 and
    // 0.2 both lie inside.
    const bool across = left > right ? (azimuth < right || azimuth > left) : (left < azimuth && azimuth < right);
    return across && centerInclination - kHalfHeight < inclination && inclination < centerInclination + kHalfHeight;
}

double ARViewGeometry::arrowDegrees(double azimuth, double centerAzimuth)
{
    return azimuth > leftEdge(centerAzimuth) ? 270 : 90;
}

void ARViewGeometry::pointFor(double azimuth, double inclination, double centerAzimuth, double centerInclination,
                              float width, float height, float& x, float& y)
{
    const double left = leftEdge(centerAzimuth);
    const double fromLeft = azimuth >= left ? azimuth - left : azimuth + kTwoPi - left;
    // Doubling divides by the 0.5 radian width: 0.25 from the left in a 320 wide view gives 160.
    x = static_cast<float>(fromLeft * 2 * width);
    y = static_cast<float>(height - ((inclination - (centerInclination - kHalfHeight)) / (2 * kHalfHeight)) * height);
}

float ARViewGeometry::perspectiveTurn(double azimuth, double centerAzimuth, double maximumRotationAngle)
{
    // Shifting one angle by a turn takes the short way round: 6.2 against 0.1 gives about −0.183,
    // not 6.1.
    if (azimuth - centerAzimuth > std::numbers::pi)
        centerAzimuth += kTwoPi;
    else if (azimuth - centerAzimuth < -std::numbers::pi)
        azimuth += kTwoPi;
    return static_cast<float>((azimuth - centerAzimuth) * maximumRotationAngle / kHalfHeight);
}

void GravityFilter::add(double newY, double newZ)
{
    // Both axes start at 0 with equal weights, so a steady reading has its true y to z ratio from
    // the first sample.
    y = newY * 0.05 + y * 0.95;
    z = newZ * 0.05 + z * 0.95;
}

} // namespace quorva

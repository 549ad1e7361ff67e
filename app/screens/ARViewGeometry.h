#pragma once
// Where the camera view puts things: the line of sight from the compass and
// the accelerometer, whether a direction lies in the picture, its point on
// screen and how far a marker turns away from the viewer. The picture is 0.5
// radians wide and 0.7392 high around the line of sight.

namespace quorva {

struct ARViewGeometry {
    static constexpr double kHalfWidth = 0.25;
    static constexpr double kHalfHeight = 0.3696;

    // Magnetic heading in degrees (any turn) as an azimuth in radians.
    static double azimuthForHeading(double degrees);
    // Inclination of the line of sight from the smoothed gravity's y and z;
    // `last` when both are 0 and gravity says nothing about it. Upright
    // ((0, -1, 0)) gives about 0 and lying face up −π/2.
    static double inclinationForGravity(double y, double z, double last);

    // Strictly inside the picture, horizontally wrapping through north.
    static bool viewportContains(double azimuth, double inclination, double centerAzimuth, double centerInclination);
    // The arrow's angle in degrees pointing towards a direction off the picture.
    static double arrowDegrees(double azimuth, double centerAzimuth);
    // The point of a direction in a view w × h (single precision).
    static void pointFor(double azimuth, double inclination, double centerAzimuth, double centerInclination, float width,
                         float height, float& x, float& y);
    // How far a marker turns about the vertical axis, by its angle from the line of sight.
    static float perspectiveTurn(double azimuth, double centerAzimuth, double maximumRotationAngle);
};

// The gravity filter every camera view shares: 5 % of each new reading.
struct GravityFilter {
    double y = 0;
    double z = 0;
    void add(double newY, double newZ);
    void reset() { y = z = 0; }
};

} // namespace quorva

/*
 * Checks how a geographic place becomes a direction and distance seen from an origin, and how
 * plain coordinates compare, hash and print. The geographic cases either pass two locations to the
 * factory or calibrate an existing coordinate, then read its azimuth, inclination and radial
 * distance. Angles on a coordinate are radians with north at 0 and east at π/2, while locations
 * are given in degrees and metres.
 */
#include "app/screens/ARGeoCoordinate.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quorva::test {
namespace {

constexpr double kPi = std::numbers::pi;

GeoLocation at(double latitude, double longitude, double altitude = 0) { return {{latitude, longitude}, altitude}; }

TEST(ARGeoCoordinate, CompassAngleToNeighbouringPlaces)
{
    struct Case {
        double deltaLatitude, deltaLongitude, azimuth;
    };
    const Case cases[] = {
        {0.001, 0, 0},           {0, 0.001, kPi / 2},          {-0.001, 0, kPi},
        {0, -0.001, 3 * kPi / 2}, {0, 0, 0},                   {0.001, 0.001, kPi / 4},
        {-0.001, 0.001, 3 * kPi / 4}, {0.001, -0.001, 7 * kPi / 4}, {0.001, 0.002, 1.107149},
    };
    // The azimuth follows from the plain differences in degrees, with no shrinking of longitude
    // away from the equator. So {0.001, 0.002} must give atan(2) = 1.107149 at latitude 52.5 just
    // as at 0.
    for (const double originLatitude : {0.0, 52.5}) {
        const GeoLocation origin = at(originLatitude, 13.4);
        for (const Case& c : cases) {
            const auto place = ARGeoCoordinate::coordinateWithLocation(
                at(originLatitude + c.deltaLatitude, 13.4 + c.deltaLongitude), origin);
            EXPECT_NEAR(place.azimuth, c.azimuth, 1e-3) << c.deltaLatitude << "," << c.deltaLongitude;
        }
    }
}

TEST(ARGeoCoordinate, DistanceAndInclinationOfALowerPlace)
{
    const GeoLocation origin = at(0, 0, 10);
    // 100 m north along the ground on the location service's sphere.
    const double metresPerDegree = location::Location{0, 0}.distanceFromLocation({1, 0});
    const auto place = ARGeoCoordinate::coordinateWithLocation(at(100 / metresPerDegree, 0, 0), origin);
    // The place is 100 m off along the ground and 10 m lower, so the distance is sqrt(100² + 10²)
    // = sqrt(10100), about 100.5 m, and the inclination is negative.
    EXPECT_NEAR(place.radialDistance, std::sqrt(10100.0), 1e-6);
    EXPECT_NEAR(place.inclination, -0.0993, 1e-4);
    EXPECT_NEAR(ARGeoCoordinate::coordinateWithLocation(at(0.001, 0), at(0, 0)).radialDistance, 111.195, 1e-2);
}

TEST(ARGeoCoordinate, OriginItselfAndAntipodeStayFinite)
{
    const auto same = ARGeoCoordinate::coordinateWithLocation(at(1, 2, 5), at(1, 2, 5));
    EXPECT_EQ(same.radialDistance, 0);
    EXPECT_EQ(same.inclination, 0) << "no 0 / 0";
    // At the exact opposite point of a sphere, rounding can push the argument of an arc function
    // just past its domain and turn the result into NaN.
    const auto antipode = ARGeoCoordinate::coordinateWithLocation(at(-10, -160), at(10, 20));
    EXPECT_TRUE(std::isfinite(antipode.radialDistance));
    EXPECT_TRUE(std::isfinite(antipode.azimuth));
}

TEST(ARGeoCoordinate, CalibratingWithoutAPlaceChangesNothing)
{
    ARGeoCoordinate coordinate;
    coordinate.radialDistance = 7;
    coordinate.azimuth = 1;
    coordinate.calibrateUsingOrigin(at(40, 40, 100));
    EXPECT_EQ(coordinate.radialDistance, 7);
    EXPECT_EQ(coordinate.azimuth, 1);
}

TEST(ARCoordinate, EqualityHashAndDescription)
{
    ARCoordinate a = ARCoordinate::coordinateWithRadialDistance(100, 0.5, 1.5);
    ARCoordinate b = a;
    EXPECT_TRUE(a.isEqualToCoordinate(b));
    a.title = "A";
    b.title.reset();
    EXPECT_FALSE(a.isEqualToCoordinate(b)) << "a title and none differ";
    EXPECT_FALSE(b.isEqualToCoordinate(a));
    b.title = "A";
    b.subtitle = "ignored by equality";
    EXPECT_TRUE(a.isEqualToCoordinate(b));

    ARCoordinate untitled = ARCoordinate::coordinateWithRadialDistance(100, 0.5, 1.5);
    untitled.title.reset();
    EXPECT_EQ(untitled.hash(), 102u) << "whole part of 100 + 0.5 + 1.5";

    // φ prints the azimuth and θ the inclination, both converted to degrees: 1.5 rad is 85.944°
    // and 0.5 rad is 28.648°.
    EXPECT_EQ(a.description(), "A r: 100.000m φ: 85.944° θ: 28.648°");
}

} // namespace
} // namespace quorva::test

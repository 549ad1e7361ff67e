/*
 * Checks the arithmetic that turns sensor readings into a line of sight and places into screen
 * points, arrow directions and turns. These are plain functions over radians, except for the
 * filter, which carries its smoothed value from one reading to the next. The picture they describe
 * spans 0.25 rad to each side and 0.3696 rad up and down.
 */
#include "app/screens/ARViewGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace quorva::test {
namespace {


TEST(ARViewGeometry, HeadingAndGravityGiveTheLineOfSight)
{
    EXPECT_NEAR(ARViewGeometry::azimuthForHeading(45), 0.785398, 1e-6);
    EXPECT_NEAR(ARViewGeometry::azimuthForHeading(370), 0.1745, 1e-4);
    struct Case {
        double y, z, inclination;
    };
    const Case cases[] = {{0, -1, -std::numbers::pi / 2}, {-0.98, -0.2, -0.201317}, {-0.9, 0.1, 0.110657},
                          {-1, -0.01, -0.0100}, {-1, 0, 0}, {1, 0, std::numbers::pi}};
    // The last argument is the previous inclination. An impossible 9 would show at once if a real
    // reading fell back on it; only y = z = 0 may do so.
    for (const Case& c : cases)
        EXPECT_NEAR(ARViewGeometry::inclinationForGravity(c.y, c.z, 9), c.inclination, 1e-4) << c.y << "," << c.z;
    EXPECT_EQ(ARViewGeometry::inclinationForGravity(0, 0, 0.3), 0.3) << "no reading keeps the last";
}

TEST(ARViewGeometry, ViewportWrapsThroughNorthAndArrowPointsTheWay)
{
    EXPECT_TRUE(ARViewGeometry::viewportContains(0.1, 0, 0, 0));
    EXPECT_FALSE(ARViewGeometry::viewportContains(0.3, 0, 0, 0));
    EXPECT_EQ(ARViewGeometry::arrowDegrees(0.3, 0), 90) << "left edge 2π − 0.25 lies beyond 0.3";
    EXPECT_TRUE(ARViewGeometry::viewportContains(0.05, 0, 6.2, 0));
    EXPECT_FALSE(ARViewGeometry::viewportContains(0, 0, 0, 0.37));
    EXPECT_FALSE(ARViewGeometry::viewportContains(2.0, 0, std::numbers::pi / 2, 0));
    // 2.0 lies 0.43 rad to the right of π/2, beyond the 0.25 in view, and gives 270; a place 0.3
    // rad to the left gives 90.
    EXPECT_EQ(ARViewGeometry::arrowDegrees(2.0, std::numbers::pi / 2), 270);
    EXPECT_EQ(ARViewGeometry::arrowDegrees(std::numbers::pi / 2 - 0.3, std::numbers::pi / 2), 90);
}

TEST(ARViewGeometry, ScreenPointsAndTurns)
{
    struct Case {
        double a, i, c, x, y;
    };
    // The inclination 0.1848 is half of the 0.3696 reach, so the point rises by half of 193.5, to
    // 96.75. For 0.05 seen from 6.2, the 0.1332 rad through north add 85.24 to 160.
    const Case cases[] = {{0.1, 0, 0, 224, 193.5},           {0.2, 0, 0, 288, 193.5},
                          {2 * std::numbers::pi - 0.2, 0, 0, 32, 193.5},  {0, 0.1848, 0, 160, 96.75},
                          {0.05, 0, 6.2, 245.2386, 193.5},   {std::numbers::pi / 4, 0, std::numbers::pi / 4, 160, 193.5}};
    for (const Case& c : cases) {
        float x = 0, y = 0;
        ARViewGeometry::pointFor(c.a, c.i, c.c, 0, 320, 387, x, y);
        EXPECT_NEAR(x, c.x, 1e-2) << c.a << " from " << c.c;
        EXPECT_NEAR(y, c.y, 1e-2) << c.a << " from " << c.c;
    }
    EXPECT_NEAR(ARViewGeometry::perspectiveTurn(0.2, 0, std::numbers::pi / 6), 0.283333, 1e-5);
    EXPECT_NEAR(ARViewGeometry::perspectiveTurn(2 * std::numbers::pi - 0.2, 0, std::numbers::pi / 6), -0.283333, 1e-5);
    EXPECT_NEAR(ARViewGeometry::perspectiveTurn(0.05, 6.2, std::numbers::pi / 6), 0.188679, 1e-4);
    EXPECT_EQ(ARViewGeometry::perspectiveTurn(1, 1, std::numbers::pi / 6), 0) << "in the line of sight";
}

TEST(ARViewGeometry, FilterTakesFivePercentOfEachReading)
{
    GravityFilter filter;
    filter.add(-1, 0);
    EXPECT_DOUBLE_EQ(filter.y, -0.05);
    filter.add(-1, 0);
    // 0.95 * -0.05 + 0.05 * -1 = -0.0975.
    EXPECT_DOUBLE_EQ(filter.y, -0.05 - 0.95 * 0.05);
    filter.reset();
    EXPECT_EQ(filter.y, 0);
}

} // namespace
} // namespace quorva::test

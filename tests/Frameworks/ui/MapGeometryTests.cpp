/*
 * Checks the conversions between coordinates, points on a square world map and rectangles on it.
 * Known places are compared with their share of the world's side, and other values are converted
 * there and back within a small tolerance. The functions are called directly, with no fixture or
 * shared state.
 */
#include "Frameworks/ui/MapGeometry.h"

#include <gtest/gtest.h>

namespace {

using namespace ui;

TEST(MapGeometry, ProjectsKnownCoordinatesOntoTheWorldSquare)
{
    struct Case {
        MapCoordinate coordinate;
        double x, y; // share of the world side
    };
    // Longitude maps evenly from -180 at x 0 to 180 at x 1. The maximum latitude lies at y 0, so y
    // grows southwards.
    const Case cases[] = {
        {{0, 0}, 0.5, 0.5},
        {{0, -180}, 0, 0.5},
        {{0, 180}, 1, 0.5},
        {{kMapMaximumLatitude, 0}, 0.5, 0},
        {{-kMapMaximumLatitude, 0}, 0.5, 1},
        {{90, 0}, 0.5, 0},  // poles are held at the edge, not infinite
        {{-90, 0}, 0.5, 1},
    };
    for (const Case& c : cases) {
        const MapPoint p = mapPointForCoordinate(c.coordinate);
        // Dividing by the world size makes the tolerance a share of the side, whatever the size
        // is.
        EXPECT_NEAR(p.x / kMapWorldSize, c.x, 1e-9) << c.coordinate.latitude << "," << c.coordinate.longitude;
        EXPECT_NEAR(p.y / kMapWorldSize, c.y, 1e-9) << c.coordinate.latitude << "," << c.coordinate.longitude;
    }
}

TEST(MapGeometry, NorthIsUpAndRoundTripsBack)
{
    const MapCoordinate berlin{52.52, 13.405};
    const MapPoint p = mapPointForCoordinate(berlin);
    EXPECT_LT(p.y, kMapWorldSize / 2);
    const MapCoordinate back = coordinateForMapPoint(p);
    EXPECT_NEAR(back.latitude, berlin.latitude, 1e-9);
    EXPECT_NEAR(back.longitude, berlin.longitude, 1e-9);
}

TEST(MapGeometry, RegionAndRectConvertBothWays)
{
    const CoordinateRegion region{{37.33, -122.03}, {0.02, 0.03}};
    const MapRect rect = mapRectForRegion(region);
    // y falls as latitude rises, so taking the edges in the wrong order would show here as a
    // negative height.
    EXPECT_GT(rect.width, 0);
    EXPECT_GT(rect.height, 0);
    const CoordinateRegion back = regionForMapRect(rect);
    EXPECT_NEAR(back.span.latitudeDelta, 0.02, 1e-9);
    EXPECT_NEAR(back.span.longitudeDelta, 0.03, 1e-9);
    EXPECT_NEAR(back.center.longitude, -122.03, 1e-9);
    // Mercator stretches northwards, so the rect's centre is a hair north of the region's.
    EXPECT_NEAR(back.center.latitude, 37.33, 1e-4);
}

TEST(MapGeometry, UnionIgnoresTheNullRect)
{
    // A point gives a rect without size that still counts in a union: x runs from 10 to 30 and y
    // from 5 to 20, hence 20 by 15 at {10, 5}. The null rect adds nothing on either side.
    const MapRect a = mapRectForPoint({10, 20});
    const MapRect b = mapRectForPoint({30, 5});
    EXPECT_EQ(mapRectUnion(MapRect::null(), a), a);
    EXPECT_EQ(mapRectUnion(a, MapRect::null()), a);
    EXPECT_EQ(mapRectUnion(a, b), (MapRect{{10, 5}, 20, 15}));
}

} // namespace

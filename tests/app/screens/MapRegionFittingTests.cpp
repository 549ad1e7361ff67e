#include "app/screens/MapRegionFitting.h"
#include "app/screens/RouteOverlay.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

class Pin : public ui::MapAnnotation {
public:
    explicit Pin(ui::MapCoordinate at) : at_(at) {}
    ui::MapCoordinate coordinate() const override { return at_; }

private:
    ui::MapCoordinate at_;
};

TEST(MapRegionFitting, CentresBetweenTheExtremesAndWidensTheSpans)
{
    const auto region = regionFittingCoordinates({{10, 20}, {12, 26}, {11, 21}}, 1.1);
    ASSERT_TRUE(region);
    EXPECT_DOUBLE_EQ(region->center.latitude, 11);
    EXPECT_DOUBLE_EQ(region->center.longitude, 23);
    EXPECT_DOUBLE_EQ(region->span.latitudeDelta, 2 * 1.1);
    EXPECT_DOUBLE_EQ(region->span.longitudeDelta, 6 * 1.1);
}

TEST(MapRegionFitting, OnePlaceGivesSpanZeroNoneGivesNothing)
{
    EXPECT_EQ(regionFittingCoordinates({{48.2, 16.4}}, 1.1), (ui::CoordinateRegion{{48.2, 16.4}, {0, 0}}));
    EXPECT_FALSE(regionFittingCoordinates({}, 1.1));
    EXPECT_FALSE(regionFittingCoordinates({{48.2, 16.4}}, 1.3, 2)) << "the iPhone map needs two";
}

TEST(MapRegionFitting, TheUserMarkTakesPartWhileShown)
{
    ui::MapView map({0, 0, 300, 300});
    const ui::MapRect before = map.visibleMapRect();
    zoomToFitAnnotations(map, 1.3, 2);
    EXPECT_EQ(map.visibleMapRect(), before) << "no annotations: region left alone";

    map.addAnnotation(std::make_shared<Pin>(ui::MapCoordinate{1, 1}));
    map.setShowsUserLocation(true);
    map.setUserLocationCoordinate({-1, -1});
    zoomToFitAnnotations(map, 1.3, 2);
    EXPECT_NEAR(map.region().center.longitude, 0, 1e-9);
    EXPECT_NEAR(map.region().span.longitudeDelta, 2.6, 1e-3) << "a square view, near the equator";
}

TEST(RouteOverlay, KeepsTheRoutesPointsInOrder)
{
    const location::MapPolyline route{"Route", {{1, 2}, {3, 4}, {5, 6}}};
    EXPECT_EQ(routeOverlay(route)->coordinates(), (std::vector<ui::MapCoordinate>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_TRUE(routeOverlay({})->boundingMapRect().isNull()) << "no points: nothing to fit";
}

} // namespace
} // namespace quorva::test

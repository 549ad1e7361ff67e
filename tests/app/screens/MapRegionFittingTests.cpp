/*
 * Checks how a map region is worked out from a set of coordinates and how a map is then zoomed to
 * it. Plain coordinate lists test the arithmetic, while maps with pins and a user mark test the
 * room a pin needs above its point. A final case turns a route into an overlay whose points and
 * bounds are read back.
 */
#include "app/screens/MapRegionFitting.h"
#include "app/screens/RouteOverlay.h"
#include "Frameworks/ui/MapAnnotationView.h"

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
    // The extremes count, not the average: longitudes 20, 26 and 21 centre on 23, halfway between
    // 20 and 26.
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
    // The last argument is the least number of places wanted, so one place against two gives no
    // region.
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
    // Pin and user mark make two marks, which meets the minimum of 2 and centres the map on 0.
    map.setUserLocationCoordinate({-1, -1});
    zoomToFitAnnotations(map, 1.3, 2);
    EXPECT_NEAR(map.region().center.longitude, 0, 1e-9);
    EXPECT_NEAR(map.region().span.longitudeDelta, 2.0 * 300 / (300 - 2 * ui::PinAnnotationView::kPinHeight), 1e-3)
        << "a square view, near the equator, a pin's height clear above and below the marks";
}

// The widening alone leaves 36 points above the northern pin of an 800-point
// map, less than the pin's height: the span grows until the pin is whole.
TEST(MapRegionFitting, ThePinFarthestNorthStandsWholeInsideTheMap)
{
    // A factor of 1.1 leaves 0.05/1.1 of the height above the pin: about 36 points of 800 but 91
    // of 2000, so the two heights cover both outcomes.
    for (const float height : {800.0f, 2000.0f}) {
        ui::MapView map({0, 0, 740, height});
        const ui::MapCoordinate north{37.43, -122.08}, south{37.41, -122.08};
        map.addAnnotation(std::make_shared<Pin>(north));
        map.addAnnotation(std::make_shared<Pin>(south));
        zoomToFitAnnotations(map, 1.1);
        const ui::Point top = map.convertCoordinateToPoint(north);
        const ui::Point bottom = map.convertCoordinateToPoint(south);
        // A pin stands on its coordinate, so its top lies one pin height above the converted
        // point.
        EXPECT_GE(top.y - ui::PinAnnotationView::kPinHeight, -0.5) << height;
        EXPECT_LE(bottom.y, height) << height;
        EXPECT_NEAR(map.region().center.latitude, 37.42, 1e-6) << height;
    }
    ui::MapView tall({0, 0, 740, 2000});
    tall.addAnnotation(std::make_shared<Pin>(ui::MapCoordinate{37.43, -122.08}));
    tall.addAnnotation(std::make_shared<Pin>(ui::MapCoordinate{37.41, -122.08}));
    EXPECT_NEAR(regionFittingAnnotations(tall, 1.1)->span.latitudeDelta, 0.022, 1e-9)
        << "room enough: the widening stands";
}

TEST(RouteOverlay, KeepsTheRoutesPointsInOrder)
{
    const location::MapPolyline route{"Route", {{1, 2}, {3, 4}, {5, 6}}};
    EXPECT_EQ(routeOverlay(route)->coordinates(), (std::vector<ui::MapCoordinate>{{1, 2}, {3, 4}, {5, 6}}));
    EXPECT_TRUE(routeOverlay({})->boundingMapRect().isNull()) << "no points: nothing to fit";
}

} // namespace
} // namespace quorva::test

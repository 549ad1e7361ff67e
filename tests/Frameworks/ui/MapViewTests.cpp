/*
 * Checks how a map view turns a geographic region into view points and what it shows there: pins,
 * the user mark, callouts and route lines. The shared fixture sets up a 300 × 200 map centred on
 * latitude 10, longitude 20, so that coordinate is expected near the point (150, 100). A recording
 * delegate supplies the pin and line views and keeps a list of what it made and which accessories
 * were tapped. The tests then compare view identity, frames and rendered pixels against those
 * records.
 */
#include "Frameworks/ui/Bitmap.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/MapView.h"
#include "Frameworks/ui/Render.h"
#include "Frameworks/ui/Touch.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <cmath>

namespace ui::test {
namespace {

constexpr std::uint32_t kOpaqueBlue = 0xff0000ffu; // ARGB

class Place : public MapAnnotation {
public:
    Place(MapCoordinate at, std::string title, std::string subtitle = {})
        : at_(at), title_(std::move(title)), subtitle_(std::move(subtitle))
    {
    }
    MapCoordinate coordinate() const override { return at_; }
    std::string title() const override { return title_; }
    std::string subtitle() const override { return subtitle_; }

private:
    MapCoordinate at_;
    std::string title_, subtitle_;
};

// Green pins with a callout and a disclosure button; routes blue, 4 wide.
class RecordingDelegate : public MapViewDelegate {
public:
    std::shared_ptr<MapAnnotationView> viewForAnnotation(MapView& map, const std::shared_ptr<MapAnnotation>& annotation) override
    {
        // Returning null leaves the user's own mark without an annotation view, which the user
        // mark test relies on.
        if (annotation == map.userLocation())
            return nullptr;
        // The cast gives null both for an empty queue and for a queued view of another class, so
        // the check below covers both cases.
        auto view = std::dynamic_pointer_cast<PinAnnotationView>(map.dequeueReusableAnnotationViewWithIdentifier("pin"));
        if (!view)
            view = std::make_shared<PinAnnotationView>(annotation, "pin");
        // The settings are applied on both paths, so a reused pin ends up configured like a new
        // one and gets a fresh accessory button.
        view->setPinColor(PinAnnotationColor::Green);
        view->setCanShowCallout(true);
        view->setRightCalloutAccessoryView(makeDetailDisclosureButton());
        // Kept as bare addresses for comparing identity; the list does not keep the views alive.
        made.push_back(view.get());
        return view;
    }
    std::shared_ptr<PolylineView> viewForOverlay(MapView&, const std::shared_ptr<MapPolylineOverlay>& overlay) override
    {
        auto view = std::make_shared<PolylineView>(overlay);
        view->setStrokeColor(Color::blueColor());
        view->setLineWidth(4);
        return view;
    }
    void calloutAccessoryControlTapped(MapView&, MapAnnotationView& view, Control&) override
    {
        tapped.push_back(view.annotation()->title());
    }

    std::vector<MapAnnotationView*> made;
    std::vector<std::string> tapped;
};

class MapViewTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        map->setDelegate(&delegate);
        map->setRegion({{10, 20}, {0.1, 0.1}});
    }

    // Declared before the map because the map is given its address: members are destroyed in
    // reverse order, so the delegate outlives the map.
    RecordingDelegate delegate;
    std::shared_ptr<MapView> map = std::make_shared<MapView>(Rect{0, 0, 300, 200});
};

TEST_F(MapViewTest, RegionIsWidenedToTheViewsProportionsAroundItsCentre)
{
    // The fixture asked for 0.1° each way. 0.1° over 200 points makes 0.15° over 300, and dividing
    // by cos 10° ≈ 0.985 gives about 0.1523° of longitude.
    const CoordinateRegion shown = map->region();
    EXPECT_NEAR(shown.center.latitude, 10, 1e-5) << "Mercator's stretch moves the centre a hair";
    EXPECT_NEAR(shown.center.longitude, 20, 1e-9);
    // 300 × 200 shows half as much again across, and a degree of latitude at
    // 10° is 1 / cos 10° as tall on the map as a degree of longitude.
    EXPECT_NEAR(shown.span.longitudeDelta, 0.15 / std::cos(10 * 3.14159265358979 / 180), 1e-5);
    const Point centre = map->convertCoordinateToPoint({10, 20});
    EXPECT_NEAR(centre.x, 150, 0.01);
    // The tolerance is wider than for x because the projection shifts the centre slightly in
    // latitude but not in longitude.
    EXPECT_NEAR(centre.y, 100, 0.5);
    const MapCoordinate back = map->convertPointToCoordinate({150, 100});
    EXPECT_NEAR(back.longitude, 20, 1e-6);
}

TEST_F(MapViewTest, ASinglePlaceRegionStillShowsAFiniteArea)
{
    // With a span of zero, a scale taken straight from it would divide by zero, so the map must
    // fall back to some area of its own.
    map->setRegion({{48.2, 16.37}, {0, 0}});
    EXPECT_GT(map->visibleMapRect().width, 0);
    const Point p = map->convertCoordinateToPoint({48.2, 16.37});
    EXPECT_NEAR(p.x, 150, 0.01);
    EXPECT_TRUE(std::isfinite(p.y));
}

TEST_F(MapViewTest, PinsStandOnTheirCoordinateAndAreReusedAfterRemoval)
{
    auto place = std::make_shared<Place>(MapCoordinate{10, 20}, "Cafe");
    map->addAnnotation(place);
    MapAnnotationView* pin = map->viewForAnnotation(*place);
    ASSERT_NE(pin, nullptr);
    EXPECT_NEAR(pin->frame().minX() + pin->frame().width() / 2, 150, 0.01);
    EXPECT_NEAR(pin->frame().maxY(), map->convertCoordinateToPoint({10, 20}).y, 0.01) << "the point, not the head, is on the place";

    map->removeAnnotation(place);
    EXPECT_EQ(map->viewForAnnotation(*place), nullptr);
    // A different place at 10.01° is still inside the shown region. Two entries in the delegate's
    // list mean it was asked once for each place added.
    map->addAnnotation(std::make_shared<Place>(MapCoordinate{10.01, 20}, "Bar"));
    ASSERT_EQ(delegate.made.size(), 2u);
    EXPECT_EQ(delegate.made[0], delegate.made[1]) << "the removed pin came back from the reuse queue";
}

TEST_F(MapViewTest, UserMarkIsAnAnnotationOnlyWhileShown)
{
    map->addAnnotation(std::make_shared<Place>(MapCoordinate{10, 20}, "Cafe"));
    EXPECT_EQ(map->annotations().size(), 1u);
    map->setShowsUserLocation(true);
    map->setUserLocationCoordinate({10.01, 20.01});
    EXPECT_EQ(map->annotations().size(), 2u);
    EXPECT_EQ(map->viewForAnnotation(*map->userLocation()), nullptr) << "the delegate gave it no view: drawn as a dot";
    map->setShowsUserLocation(false);
    EXPECT_EQ(map->annotations().size(), 1u);
}

TEST_F(MapViewTest, TapOnPinShowsCalloutAndItsAccessoryReachesTheDelegate)
{
    // The root has the map's size, so points in it and in the map agree.
    View root({0, 0, 300, 200});
    root.addSubview(map);
    auto place = std::make_shared<Place>(MapCoordinate{10, 20}, "Cafe", "0.2 miles");
    map->addAnnotation(place);
    MapAnnotationView* pin = map->viewForAnnotation(*place);
    // The vertical offset of 5 moves the callout down, so its lower edge lies 5 points below the
    // pin's top instead of on it.
    pin->setCalloutOffset({-5, 5});
    tapView(*pin);
    EXPECT_EQ(map->selectedAnnotation(), place);
    ASSERT_NE(map->calloutView(), nullptr);
    EXPECT_NEAR(map->calloutView()->frame().maxY(), pin->frame().minY() + 5, 0.01);
    std::vector<std::string> texts;
    // Picks out the labels in subview order, which also fixes that the title comes before the
    // subtitle.
    for (const auto& subview : map->calloutView()->subviews())
        if (auto* label = dynamic_cast<Label*>(subview.get()))
            texts.push_back(label->text());
    EXPECT_EQ(texts, (std::vector<std::string>{"Cafe", "0.2 miles"}));

    tapView(*pin->rightCalloutAccessoryView());
    tapView(*pin->rightCalloutAccessoryView());
    EXPECT_EQ(delegate.tapped, (std::vector<std::string>{"Cafe", "Cafe"})) << "one report per tap, however often shown";
}

TEST_F(MapViewTest, DrawsTheRouteInTheDelegatesColourAndWidth)
{
    // Both ends share latitude 10, hence a bounding height of exactly 0. The 0.06° of longitude
    // covers about 118 points, from x ≈ 91 to x ≈ 209, so the column at 150 crosses the line.
    auto route = std::make_shared<MapPolylineOverlay>(std::vector<MapCoordinate>{{10, 19.97}, {10, 20.03}});
    map->addOverlay(route);
    const MapRect bounds = route->boundingMapRect();
    EXPECT_GT(bounds.width, 0);
    EXPECT_EQ(bounds.height, 0);

    const Bitmap bitmap = renderToBitmap(*map);
    // The line lies near y = 100 and its width of 4 reaches about 2 points to each side, so rows
    // 100 and 101 are blue while row 104 is clear.
    const int y = int(std::lround(map->convertCoordinateToPoint({10, 20}).y));
    EXPECT_EQ(bitmap.pixelAt(150, y), kOpaqueBlue);
    EXPECT_EQ(bitmap.pixelAt(150, y + 1), kOpaqueBlue) << "4 wide";
    EXPECT_NE(bitmap.pixelAt(150, y + 4), kOpaqueBlue);
}

} // namespace
} // namespace ui::test

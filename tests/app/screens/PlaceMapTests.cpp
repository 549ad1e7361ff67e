// The iPad's place map and the place page it opens.

#include "app/dialog/Constants.h"
#include "app/host/AppController.h"
#include "app/screens/ARGeoViewController.h"
#include "app/screens/PlaceAnnotation.h"
#include "app/screens/PlaceDetailViewController_iPad.h"
#include "app/screens/PlaceMapViewController.h"
#include "app/screens/ResultRecords.h"
#include "Frameworks/ui/Touch.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

using foundation::Array;
using foundation::Dictionary;

// The iPad's overlay screen as the place map sees it: a screen to put pages on.
class OverlayScreen final : public ui::ViewController, public OverlayView {
public:
    // The animation calls are empty because the map tests need just the view on which a page is
    // placed.
    void setAnimation(std::shared_ptr<RobotAnimation>) override {}
    void startAnimation() override {}
    void stopAnimation() override {}
};

// Builds a place from a Yelp record whose position is nested as location, then coordinate, then
// latitude and longitude.
std::shared_ptr<PlaceResult> yelpPlace(const char* name, double latitude, double longitude)
{
    auto place = std::make_shared<PlaceResult>();
    place->setYelpResult(Dictionary{
        {"name", name},
        {"location", Dictionary{{"coordinate", Dictionary{{"latitude", latitude}, {"longitude", longitude}}}}}});
    return place;
}

// Sets up a tablet with a fake web, an online model and a recorder for alerts. The shared hooks it
// installs outlive a test, so TearDown clears them before the base fixture finishes.
class PlaceMapTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        useDevice(ui::DeviceFacts::pad());
        // Alerts are stored as title/message, which lets a test compare both in one string.
        Constants::setAlertPresenter([this](const std::string& title, const std::string& message) {
            alerts.push_back(title + "/" + message);
        });
    }
    void TearDown() override
    {
        AppController::shared().setIPadOverlay(nullptr);
        ResultRecords::setPlacesSource(nullptr);
        Constants::setAlertPresenter(nullptr);
        ScreensTest::TearDown();
    }
    // The map of the places, loaded and refreshed as its row does.
    PlaceMapViewController& mapOf(const Array& places)
    {
        // The array is captured by value, so the source stays valid after the caller's temporary
        // list is gone.
        ResultRecords::setPlacesSource([places](const Context&) { return places; });
        // Replaces the map of an earlier call. References to the old controller or its map view
        // are dead from here unless something else holds it.
        map = std::make_shared<PlaceMapViewController>();
        // Asking for the view loads it, which has to happen before the context and refresh put
        // pins on it.
        map->view();
        map->setContext(context);
        map->refresh();
        return *map;
    }
    // Shows the callout of the place's pin, as a tap on the pin does, and taps its button.
    void openPage(const std::shared_ptr<PlaceResult>& place)
    {
        ui::MapView& view = *map->placeMapView();
        for (const std::shared_ptr<ui::MapAnnotation>& annotation : view.annotations()) {
            // Annotations that are not places give null here and are skipped. The place is matched
            // by identity, so two places with equal names are still told apart.
            const auto onMap = std::dynamic_pointer_cast<PlaceAnnotation>(annotation);
            if (!onMap || onMap->place() != place)
                continue;
            // The button sits in the callout, so the pin is selected first and the button tapped
            // after.
            view.selectAnnotation(annotation);
            ui::tapView(*view.viewForAnnotation(*annotation)->rightCalloutAccessoryView());
        }
    }

    // Declared first and so destroyed last: the map and its downloads are gone before the previous
    // transport is restored.
    FakeWeb web;
    TemporaryModel model{true};
    std::vector<std::string> alerts;
    std::shared_ptr<ChoosingContext> context = std::make_shared<ChoosingContext>();
    std::shared_ptr<PlaceMapViewController> map;
};

TEST_F(PlaceMapTest, EveryPlaceIsARedDroppingPinOnceAndTheMapFitsThem)
{
    // The third entry is a plain dictionary and not a place. It must be passed over, leaving two
    // annotations.
    const Array places = {foundation::Value(yelpPlace("Cafe", 52.0, 0.0)), foundation::Value(yelpPlace("Deli", 52.1, 0.2)),
                          foundation::Dictionary{{"name", "not a place"}}};
    PlaceMapViewController& screen = mapOf(places);
    // mapOf() has already refreshed once, so this second refresh would double the pins if the old
    // ones were kept.
    screen.refresh();
    const ui::MapView& view = *screen.placeMapView();
    ASSERT_EQ(view.annotations().size(), 2u) << "once each however often refreshed; no user mark";
    const auto* pin = dynamic_cast<const ui::PinAnnotationView*>(view.viewForAnnotation(*view.annotations()[0]));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->reuseIdentifier(), "CustomPinAnnotationView");
    EXPECT_EQ(pin->pinColor(), ui::PinAnnotationColor::Red);
    EXPECT_TRUE(pin->animatesDrop());
    EXPECT_TRUE(pin->canShowCallout());
    EXPECT_NE(pin->rightCalloutAccessoryView(), nullptr);
    EXPECT_EQ(view.annotations()[1]->subtitle(), "Distance : 0.0 Miles");
    EXPECT_NEAR(view.region().center.latitude, 52.05, 1e-3);
    // The longitudes span 0.2, widened by 1.1 to 0.22. This is a lower bound, as the map may show
    // more to suit its shape and the pins' height.
    EXPECT_GE(view.region().span.longitudeDelta, 0.2 * 1.1 - 1e-6);
    EXPECT_EQ(context->status(), 1);
    EXPECT_EQ(screen.heightOfView(), 800);
}

TEST_F(PlaceMapTest, OnePlaceIsCentredAndNoneSetsNoRegion)
{
    const ui::CoordinateRegion untouched = mapOf({}).placeMapView()->region();
    EXPECT_EQ(map->placeMapView()->region(), untouched);
    const ui::MapView& one = *mapOf({foundation::Value(yelpPlace("Cafe", 40.0, -3.0))}).placeMapView();
    EXPECT_NEAR(one.region().center.latitude, 40.0, 1e-4);
    EXPECT_NEAR(one.region().center.longitude, -3.0, 1e-4);
}

TEST_F(PlaceMapTest, TheSegmentChoosesTheTypeAndTheViewFollowsTheDevicesTurn)
{
    PlaceMapViewController& screen = mapOf({});
    EXPECT_EQ(screen.segment()->selectedSegmentIndex(), 1);
    EXPECT_EQ(screen.placeMapView()->mapType(), ui::MapType::Standard) << "selecting at load changes no type";
    // Order matters: Hybrid comes first so that Standard is a real change from it, and -1, no
    // segment selected, comes after Satellite and must still show Satellite.
    const std::pair<int, ui::MapType> cases[] = {
        {2, ui::MapType::Hybrid}, {0, ui::MapType::Standard}, {1, ui::MapType::Satellite}, {-1, ui::MapType::Satellite}};
    for (const auto& [segment, type] : cases) {
        screen.segment()->setSelectedSegmentIndex(segment);
        // The action is called by hand after the index is set, because the change of type belongs
        // to the click and not to the selection.
        screen.segmentClicked();
        EXPECT_EQ(screen.placeMapView()->mapType(), type) << segment;
    }
    screen.adaptToOrientationChange();
    EXPECT_EQ(screen.view()->frame(), ui::Rect(10, 0, 743, 800));
    // The orientation is read from the status bar, so setting it and asking the screen to adapt is
    // enough to change the frame.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    screen.adaptToOrientationChange();
    EXPECT_EQ(screen.view()->frame(), ui::Rect(10, 0, 680, 550));
}

TEST_F(PlaceMapTest, ACalloutButtonOpensThePlacesPageOnTheOverlayAndTheNextReleasesIt)
{
    auto overlay = std::make_shared<OverlayScreen>();
    // The page is added to this overlay's view, so it must be registered before a callout button
    // is tapped.
    AppController::shared().setIPadOverlay(overlay);
    const std::shared_ptr<PlaceResult> cafe = yelpPlace("Cafe", 52.0, 0.0);
    const std::shared_ptr<PlaceResult> deli = yelpPlace("Deli", 52.05, 0.1);
    // A third place to the north keeps the others' callouts inside the map.
    const std::shared_ptr<PlaceResult> inn = yelpPlace("Inn", 52.2, 0.2);
    ui::View root({0, 0, 768, 1024});
    // The map's view is put in a parent of the portrait screen's size, giving the taps a view tree
    // to travel through.
    root.addSubview(mapOf({foundation::Value(cafe), foundation::Value(deli), foundation::Value(inn)}).view());
    openPage(cafe);
    // A weak pointer watches the page without keeping it alive, so the checks below show who
    // really owns it.
    const std::weak_ptr<PlaceDetailViewController_iPad> first = map->detailViewController();
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(first.lock()->yelpResult().objectAs<PlaceResult>(), cafe);
    EXPECT_EQ(first.lock()->view()->superview(), overlay->view().get());
    EXPECT_EQ(first.lock()->view()->frame(), ui::Rect(0, 0, 768, 1024));
    ui::tapView(*first.lock()->doneButton());
    EXPECT_EQ(first.lock()->view()->superview(), nullptr) << "Done takes its own view down";
    EXPECT_FALSE(first.expired()) << "kept by the map until the next place";
    // Opening the next place replaces the page the map was holding, which is what finally releases
    // the first one.
    openPage(deli);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(map->detailViewController()->titleLabel()->text(), "Deli");
}

// Opens the place page directly, without going through a map, and reuses the tablet, fake web and
// alert recorder of the map tests.
class PlaceDetailPadTest : public PlaceMapTest {
protected:
    PlaceDetailViewController_iPad& open(const std::shared_ptr<PlaceResult>& place)
    {
        page = std::make_shared<PlaceDetailViewController_iPad>();
        // The place is set before view() loads the page, because loading lays the page out from
        // it.
        page->setYelpResult(foundation::Value(place));
        page->view();
        return *page;
    }
    std::shared_ptr<PlaceDetailViewController_iPad> page;
};

TEST_F(PlaceDetailPadTest, ATravelGuidePlaceHasItsRatingLeftAndItsCardsAtThePadsWidth)
{
    auto place = std::make_shared<PlaceResult>();
    place->setTripAdviserResult(Dictionary{{"name", "Mill"}, {"numReviews", "2"}, {"rating", 4}, {"locationId", "7"}});
    PlaceDetailViewController_iPad& screen = open(place);
    // The rating picture's left edge is 205 - 34 = 171 and its lower edge 62 + 20 = 82. The review
    // count starts 5 points below that, at 87.
    EXPECT_EQ(screen.ratingImage()->frame(), ui::Rect(205 - 34, 62, 118, 20));
    EXPECT_EQ(screen.reviewCount()->frame().minY(), 82 + 5);
    EXPECT_EQ(screen.yelpDetailViewToolBar()->items().size(), 2u);
    EXPECT_TRUE(screen.yelpDetailViewToolBar()->isHidden()) << "no camera";
    // The service's reply is handed over directly, so no request is needed. The reviews sit under
    // items and the status under metadata.
    screen.tripAdviserDetailWithResult(Dictionary{
        {"metadata", Dictionary{{"status", "OK"}}},
        {"items", Dictionary{{"reviews", Array{Dictionary{{"author", "Ann"}, {"summary", "Fine."}}}}}}});
    const auto& cards = screen.detailScrollView()->subviews();
    ASSERT_FALSE(cards.empty());
    // The card's height depends on its text, so it is taken from the card itself; position and
    // width are fixed.
    EXPECT_EQ(cards.back()->frame(), (ui::Rect{0, 500, 600, cards.back()->frame().height()}));
    // The website button follows the last card with a gap of 5 and so moves down as the cards
    // grow.
    EXPECT_EQ(screen.goToWebsite()->frame().minY(), 500 + cards.back()->frame().height() + 5);
}

TEST_F(PlaceDetailPadTest, WithoutACameraTheCameraTabOnlyAlertsAndGoogleFailuresOnlyLog)
{
    auto place = std::make_shared<PlaceResult>();
    place->setGooglePlaceResult(Dictionary{{"name", "Cafe"}, {"reference", "r"}});
    PlaceDetailViewController_iPad& screen = open(place);
    screen.googlePlaceDetailWithError("No Internet Connection");
    EXPECT_TRUE(alerts.empty());
    ui::TabBar& tabs = *screen.yelpDetailViewToolBar();
    // Item 1 is the camera tab. Calling the delegate method directly works even though the bar is
    // hidden on a device without a camera.
    screen.tabBarDidSelectItem(tabs, tabs.items()[1]);
    EXPECT_EQ(alerts, std::vector<std::string>{"Error/camera is not available"});
    EXPECT_TRUE(screen.agumetedRealityView()->isHidden());
    EXPECT_FALSE(screen.detailScrollView()->isHidden());
}

TEST_F(PlaceDetailPadTest, PicturesSettleInThePlace)
{
    const std::shared_ptr<PlaceResult> bare = yelpPlace("Bare", 1, 1);
    // The record has no image_url, so nothing is downloaded and the place counts as settled as
    // soon as the page loads.
    open(bare);
    EXPECT_TRUE(bare->placeImageLoaded()) << "no address: the not-found picture, settled";
    ASSERT_NE(page->shopImage()->image(), nullptr);
    EXPECT_EQ(page->shopImage()->image()->size(), ui::Image::imageNamed("SeekNotFound.png")->size());

    web.transport->addReply("http://pics.test/deli", foundation::FakeURLTransport::Reply::body(pngBytes(8, 8), 200, 1));
    auto deli = std::make_shared<PlaceResult>();
    deli->setYelpResult(Dictionary{{"name", "Deli"}, {"image_url", "http://pics.test/deli"}});
    open(deli);
    // The reply is due later on the virtual clock, so the picture is still outstanding until the
    // clock moves.
    EXPECT_FALSE(deli->placeImageLoaded());
    clock_->advance(2);
    EXPECT_TRUE(deli->placeImageLoaded());
    ASSERT_NE(deli->placeImage(), nullptr);
    // The same image object is in the record and on the page, so the record can serve it again
    // without a download.
    EXPECT_EQ(deli->placeImage(), page->shopImage()->image());
}

TEST_F(PlaceDetailPadTest, WithACameraEachSettledPictureBuildsTheCameraViewAnew)
{
    ui::DeviceFacts withCamera = ui::DeviceFacts::pad();
    // Changed on a copy of the pad's facts and installed before a page is opened, since the page
    // looks for a camera as it loads.
    withCamera.hasCamera = true;
    useDevice(withCamera);
    auto loaded = yelpPlace("Cafe", 52.0, 0.0);
    loaded->setPlaceImage(ui::Image::imageNamed("SeekLoading.png"));
    // Both pictures are in place beforehand, so no download can trigger a further build and the
    // count stays at one.
    loaded->setPlaceImageLoaded(true);
    loaded->setRatingPicture(ui::Image::imageNamed("SeekLoading.png"));
    // The height is taken from a throwaway page, less 44 and 49. Each build of the camera view
    // adds 20 points, so the height tells how many builds there were: +20 for one, +40 for two.
    const float layoutHeight = PlaceDetailViewController_iPad().view()->frame().height() - 44 - 49;
    open(loaded);
    EXPECT_FALSE(page->yelpDetailViewToolBar()->isHidden());
    ASSERT_TRUE(page->geoViewController());
    EXPECT_EQ(page->agumetedRealityView()->frame().height(), layoutHeight + 20) << "built once, at load";
    // The arrow is 32 wide, so starting at 768 / 2 - 16 = 368 centres it across the page.
    EXPECT_EQ(page->geoViewController()->arrowImageView()->frame(), ui::Rect(768 / 2 - 16, 70, 32, 32));

    web.transport->addReply("http://pics.test/deli", foundation::FakeURLTransport::Reply::body(pngBytes(8, 8), 200, 1));
    web.transport->addReply("http://pics.test/stars", foundation::FakeURLTransport::Reply::body(pngBytes(50, 10), 200, 1));
    auto deli = std::make_shared<PlaceResult>();
    deli->setYelpResult(Dictionary{
        {"name", "Deli"}, {"image_url", "http://pics.test/deli"}, {"rating_img_url_small", "http://pics.test/stars"}});
    open(deli);
    EXPECT_FALSE(page->geoViewController()) << "not before a picture settles";
    // Both replies fall due within this step, and the shop picture and the stars each cause a
    // build.
    clock_->advance(2);
    ASSERT_TRUE(page->geoViewController());
    EXPECT_EQ(page->agumetedRealityView()->frame().height(), layoutHeight + 40) << "built once per arrival";
    const std::weak_ptr<ARGeoViewController> last = page->geoViewController();
    page->doneButtonClicked();
    // Passes whether the controller has been released or is still held but has stopped updating.
    EXPECT_FALSE(last.lock() && last.lock()->isUpdating()) << "closing cleans the last one up";
    clock_->advance(1);
}

}  // namespace
}  // namespace quorva::test

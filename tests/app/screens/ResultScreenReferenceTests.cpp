/*
 * Fills the result screens with fixed records and compares each with a stored picture. Place and
 * movie lists, and the iPad map, get their records from a source set on ResultRecords, then a
 * context and a refresh; a DetailViewController is given one place before its view is loaded.
 * Where a test advances the clock before drawing, timed changes have moved on by a known amount,
 * so the picture does not depend on real time. Sources, device location and clock are shared with
 * the fixture or the application, so the order of setting, drawing and clearing matters.
 */
#include "app/screens/DetailViewController.h"
#include "app/screens/MovieResultViewController.h"
#include "app/screens/MovieResultViewController_ipad.h"
#include "app/screens/PlaceMapViewController.h"
#include "app/screens/PlaceResultViewController.h"
#include "app/screens/ResultRecords.h"
#include "app/host/AppController.h"
#include "Frameworks/ui/MapAnnotationView.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ReferenceDrawing.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

#include <tuple>

namespace quorva::test {
namespace {

using foundation::Array;
using foundation::Dictionary;

class ResultScreenReferenceTest : public ScreensTest {
protected:
    void TearDown() override
    {
        // The sources outlive a single test, so they are cleared here; otherwise the next test
        // would still be served this one's records.
        ResultRecords::setPlacesSource(nullptr);
        ResultRecords::setMoviesSource(nullptr);
        ScreensTest::TearDown();
    }
    // A screen's view on white, as large as the view.
    void expectScreenMatches(ui::ViewController& screen, const std::string& name)
    {
        // The frame is read before the view is moved, so a screen framed at (0, 20) with size 320
        // by 460 is drawn at the origin of a backdrop exactly 320 by 460. The backdrop gives
        // transparent parts of the screen a defined white colour.
        const ui::Rect frame = screen.view()->frame();
        ui::View backdrop({0, 0, frame.width(), frame.height()});
        backdrop.setBackgroundColor(ui::Color::whiteColor());
        screen.view()->setFrame({0, 0, frame.width(), frame.height()});
        backdrop.addSubview(screen.view());
        expectMatchesReference(backdrop, name);
    }

    // As members of the fixture, the fake web and the context exist before SetUp runs and last
    // until after TearDown.
    FakeWeb web;
    std::shared_ptr<ChoosingContext> context = std::make_shared<ChoosingContext>();
};

TEST_F(ResultScreenReferenceTest, APlaceListWithARowPerService)
{
    // One record per setter, each with its service's own field names: Yelp counts reviews in
    // review_count as a number, TripAdvisor in numReviews as text. The list has to cope with the
    // mixture in a single array.
    auto google = std::make_shared<PlaceResult>();
    google->setGooglePlaceResult(Dictionary{{"name", "Blue Cafe"}, {"rating", 4.2}});
    auto yelp = std::make_shared<PlaceResult>();
    yelp->setYelpResult(Dictionary{{"name", "Green Deli"}, {"review_count", 12}});
    auto travel = std::make_shared<PlaceResult>();
    travel->setTripAdviserResult(Dictionary{{"name", "Old Mill"}, {"numReviews", "7"}, {"rating", 3}});
    const Array places = {foundation::Value(google), foundation::Value(yelp), foundation::Value(travel)};
    // The source captures the array by value and ignores the context it is asked about, so the
    // test's plain context is enough.
    ResultRecords::setPlacesSource([places](const Context&) { return places; });
    PlaceResultViewController list;
    list.setContext(context);
    list.refresh();
    clock_->advance(1);
    expectScreenMatches(list, "place-list-rows");
}

TEST_F(ResultScreenReferenceTest, BothMovieLists)
{
    const Array movies = {Dictionary{{"title", "Up"}, {"genre", "Animation"}, {"num_reviews", "12"}},
                          Dictionary{{"title", "Heat"}, {"genre", "Crime"}, {"num_reviews", "40"}}};
    // One source serves both lists, so the two pictures differ by screen class and not by data.
    ResultRecords::setMoviesSource([movies](const Context&) { return movies; });
    MovieResultViewController phone;
    phone.setContext(context);
    phone.refresh();
    expectScreenMatches(phone, "movie-list-phone");
    MovieResultViewController_ipad pad;
    pad.setContext(context);
    pad.refresh();
    expectScreenMatches(pad, "movie-list-ipad");
}

TEST_F(ResultScreenReferenceTest, ATripAdvisorPageWithReviewCards)
{
    auto place = std::make_shared<PlaceResult>();
    place->setTripAdviserResult(Dictionary{{"name", "Old Mill"}, {"numReviews", "2"}, {"rating", 4},
                                           {"locationString", "Mill Lane"}, {"phone", "+44 113 000"}});
    DetailViewController page;
    page.setYelpResult(foundation::Value(place));
    // Called for its effect: the view is loaded with the place already set, and its parts exist
    // before the reviews are handed in.
    page.view();
    const Array reviews = {
        Dictionary{{"author", "Ann"}, {"title", "Lovely mill"}, {"summary", "Good food and a friendly welcome."},
                   {"date", "2012-05-01"}, {"rating", 5}},
        Dictionary{{"author", "Bob"}, {"title", "Busy"}, {"summary", "Long wait."}, {"date", "2012-04-02"},
                   {"rating", 2}}};
    // The service's answer is passed straight to the handler, so the picture needs no reply from
    // the web.
    page.tripAdviserDetailWithResult(Dictionary{
        {"metadata", Dictionary{{"status", "OK"}}},
        {"items", Dictionary{{"address", "1 Mill Lane, Leeds"}, {"reviews", reviews}, {"webUrl", "https://mill.test"}}}});
    // The page scrolled down to its cards.
    page.view()->setFrame({0, 0, 320, 44 + page.detailScrollView()->contentSize().height + 49});
    // The frame just set is 44 points above and 49 below the full scroll content: a content of 700
    // points makes the picture 793 tall, so the cards need no scrolling to be seen.
    expectScreenMatches(page, "place-detail-tripadvisor");
}

TEST_F(ResultScreenReferenceTest, TheMapTabWithBothPinsAndTheRoute)
{
    TemporaryModel online(true);
    AppController::shared().setCurrentLocation(location::Location{52.0, 0.0});
    auto place = std::make_shared<PlaceResult>();
    place->setYelpResult(Dictionary{
        {"name", "Green Deli"},
        {"location", Dictionary{{"coordinate", Dictionary{{"latitude", 52.01}, {"longitude", 0.02}}}}}});
    DetailViewController page;
    page.setYelpResult(foundation::Value(place));
    page.view();
    ui::TabBar& tabs = *page.yelpDetailViewToolBar();
    // The selection and the page's handler are driven one after the other, so the handler finds
    // the bar already on the map tab.
    tabs.setSelectedIndex(1);
    page.tabBarDidSelectItem(tabs, tabs.items()[1]);
    // The route is handed in directly. It starts at the device's location, (52.0, 0.0), and ends
    // at the place, (52.01, 0.02), so its ends coincide with the two pins.
    page.didFindRoute(location::MapPolyline{"Route", {{52.0, 0.0}, {52.005, 0.0}, {52.01, 0.02}}});
    // As when the device's mark arrives after the route: the map fits both pins.
    page.zoomToFitAnnotations();
    clock_->advance(1);
    // The location belongs to the shared application controller, so it is cleared for later tests;
    // the page has already placed its pins by now.
    AppController::shared().setCurrentLocation(std::nullopt);
    expectScreenMatches(page, "place-detail-map");
}

TEST_F(ResultScreenReferenceTest, TheCameraTabWithThePlacesMarker)
{
    ui::DeviceFacts withCamera = ui::DeviceFacts::phone();
    // The camera has to be part of the device before the page is built and its camera tab chosen.
    withCamera.hasCamera = true;
    useDevice(withCamera);
    TemporaryModel online(true);
    AppController::shared().setCurrentLocation(location::Location{52.0, 0.0});
    auto place = std::make_shared<PlaceResult>();
    // The place lies almost due north of the device: 0.01 degrees of latitude is about 1.1 km,
    // while 0.0005 degrees of longitude at this latitude is only about 34 m, a bearing of roughly
    // 2 degrees.
    place->setYelpResult(Dictionary{
        {"name", "Green Deli"},
        {"location", Dictionary{{"coordinate", Dictionary{{"latitude", 52.01}, {"longitude", 0.0005}}}}}});
    DetailViewController page;
    page.setYelpResult(foundation::Value(place));
    page.view();
    ui::TabBar& tabs = *page.yelpDetailViewToolBar();
    tabs.setSelectedIndex(2);
    page.tabBarDidSelectItem(tabs, tabs.items()[2]);
    clock_->advance(0.1);  // the markers' first moves
    AppController::shared().setCurrentLocation(std::nullopt);
    expectScreenMatches(page, "place-detail-camera");
    page.doneButtonClicked();
    // After Done, one more second passes while the page and the model still exist, so that timed
    // work left by the camera tab is not met by later tests.
    clock_->advance(1);
}

TEST_F(ResultScreenReferenceTest, TheIpadsPlaceMapWithACallout)
{
    useDevice(ui::DeviceFacts::pad());
    Array places;
    for (const auto& [name, latitude, longitude] :
         {std::tuple{"Blue Cafe", 52.0, 0.0}, std::tuple{"Harbour Inn", 52.05, 0.1}, std::tuple{"Old Mill", 52.2, 0.2}}) {
        auto place = std::make_shared<PlaceResult>();
        place->setYelpResult(Dictionary{
            {"name", name},
            {"location", Dictionary{{"coordinate", Dictionary{{"latitude", latitude}, {"longitude", longitude}}}}}});
        places.push_back(foundation::Value(place));
    }
    // Set after the loop because the lambda copies the array as it stands; places added later
    // would not reach the map.
    ResultRecords::setPlacesSource([places](const Context&) { return places; });
    PlaceMapViewController map;
    map.view();
    map.setContext(context);
    map.refresh();
    // The pin is selected after the refresh, since the annotations it indexes come from the
    // places.
    map.placeMapView()->selectAnnotation(map.placeMapView()->annotations()[1]);
    clock_->advance(1);
    // Every pin whole on the map, the northern one clear of the map-type control.
    for (const auto& annotation : map.placeMapView()->annotations()) {
        const ui::MapAnnotationView* pin = map.placeMapView()->viewForAnnotation(*annotation);
        // This has to stop the test, as the next lines dereference the pin.
        ASSERT_NE(pin, nullptr);
        // The extremes decide these checks: Old Mill at 52.2 is the northernmost and comes closest
        // to the control above, Blue Cafe at 52.0 is the southernmost and comes closest to the
        // lower edge.
        EXPECT_GE(pin->frame().minY(), map.segment()->frame().maxY());
        EXPECT_LE(pin->frame().maxY(), map.placeMapView()->bounds().maxY());
    }
    expectScreenMatches(map, "place-map-ipad");
}

}  // namespace
}  // namespace quorva::test

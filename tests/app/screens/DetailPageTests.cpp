/*
 * Puts DetailViewController through its page, map and camera tabs with places shaped like three
 * services' answers. open() makes the controller, hands it the place and loads its view; a test
 * then passes in a reply itself or lets the fake web deliver one as the test clock advances.
 * Alerts land in a list on the fixture. The map tests build on the page tests and add a directions
 * host and a device position. chooseTab() works on the controller that open() stored, so open()
 * has to come first.
 */
#include "app/screens/DetailViewController.h"

#include "app/dialog/Constants.h"
#include "app/host/AppController.h"
#include "app/screens/ARGeoViewController.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/TextLayout.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

using foundation::Array;
using foundation::Dictionary;

// The address here is "Mill Lane" while tripAdviserReply() says "1 Mill Lane", so a test can tell
// which of the two supplied the text on the page.
std::shared_ptr<PlaceResult> tripAdviserPlace()
{
    auto place = std::make_shared<PlaceResult>();
    place->setTripAdviserResult(Dictionary{{"name", "Old Mill & Co"}, {"numReviews", "7"}, {"rating", 4},
                                           {"locationString", "Mill Lane"}, {"locationId", "42"}});
    return place;
}

Dictionary tripAdviserReply(Array reviews, const char* webUrl)
{
    return Dictionary{{"metadata", Dictionary{{"status", "OK"}}},
                      {"items", Dictionary{{"address", "1 Mill Lane"}, {"reviews", std::move(reviews)},
                                           {"webUrl", webUrl}}}};
}

class DetailPageTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        Constants::setAlertPresenter([this](const std::string& title, const std::string& message) {
            alerts.push_back(title + "/" + message);
        });
    }
    void TearDown() override
    {
        // The presenter holds this fixture's address, so it has to go before the fixture does; a
        // later alert would otherwise write into a destroyed list.
        Constants::setAlertPresenter(nullptr);
        ScreensTest::TearDown();
    }
    // The place is set before view() because loading the view fills the page and sends the detail
    // request. A second call destroys the previous controller, so references from an earlier
    // open() dangle from then on.
    DetailViewController& open(const std::shared_ptr<PlaceResult>& place)
    {
        detail = std::make_unique<DetailViewController>();
        detail->setYelpResult(foundation::Value(place));
        detail->view();
        return *detail;
    }

    FakeWeb web;
    std::vector<std::string> alerts;
    std::unique_ptr<DetailViewController> detail;
};

// Fixes the layout of a page with no review cards: the website button starts at 305 and the
// content ends 26 points further down, at 331.
TEST_F(DetailPageTest, ATripAdvisorReplyWithoutReviewsEndsThePageAt331)
{
    std::shared_ptr<PlaceResult> place = tripAdviserPlace();
    DetailViewController& page = open(place);
    EXPECT_TRUE(page.detailRequestSent());
    EXPECT_EQ(page.ratingImage()->frame(), ui::Rect(171, 82, 118, 20));
    EXPECT_EQ(page.reviewCount()->frame().minY(), 92);
    EXPECT_EQ(page.reviewCount()->text(), "7 reviews");
    EXPECT_TRUE(page.poweredByGoogleImage()->isHidden());
    EXPECT_TRUE(page.yelpLogoButton()->isHidden());

    page.tripAdviserDetailWithResult(tripAdviserReply({}, "https://travel.test/mill"));
    EXPECT_EQ(page.detailScrollView()->contentSize().height, 331);
    EXPECT_EQ(page.goToWebsite()->frame().minY(), 305);
    EXPECT_FALSE(page.goToWebsite()->isHidden());
    EXPECT_EQ(page.address()->text(), "1 Mill Lane");
    EXPECT_TRUE(place->finishDetaileRequest());
    EXPECT_EQ(page.shopImage()->image(), place->tripAdviserPicture()) << "no photo: the not-found picture";
}

// Measures each title as a single line in the button's own font, so a longer title or a narrower
// button fails here and the message names it.
TEST_F(DetailPageTest, EveryButtonTitleOfThePageShowsWhole)
{
    DetailViewController& page = open(tripAdviserPlace());
    for (const std::shared_ptr<ui::Button>& button : {page.goToWebsite(), page.poweredByYelpButton()}) {
        const ui::TextStyle oneLine{button->titleFont(), ui::LineBreakMode::Clip, ui::TextAlignment::Center, 1};
        EXPECT_LE(ui::measureText(button->title(), oneLine, {0, 1000}).width, button->frame().width())
            << button->title();
    }
}

// Opens one place twice: the second page must reach the same height from what the place kept,
// without a new request.
TEST_F(DetailPageTest, ReviewsBecomeCardsAndAReopenedPlaceUsesItsStoredReply)
{
    std::shared_ptr<PlaceResult> place = tripAdviserPlace();
    // The second review has an author and nothing else, so a card must also cope with a missing
    // title, summary and rating.
    const Array reviews = {Dictionary{{"author", "Ann"}, {"title", "Lovely"}, {"summary", "Nice."}, {"rating", 5}},
                           Dictionary{{"author", "Bob"}}};
    open(place).tripAdviserDetailWithResult(tripAdviserReply(reviews, "javascript:alert(1)"));
    EXPECT_TRUE(detail->goToWebsite()->isHidden()) << "only web addresses count";
    const float withCards = detail->detailScrollView()->contentSize().height;
    EXPECT_GT(withCards, 331);

    DetailViewController& again = open(place);
    EXPECT_FALSE(again.detailRequestSent());
    EXPECT_EQ(again.detailScrollView()->contentSize().height, withCards);
    EXPECT_EQ(again.address()->text(), "Mill Lane \n") << "the place's lines replace the reply's address";
}

// Takes a Google place through a refused reply, a good one and an error. The good reply has no
// phone number, hence "Unavailable".
TEST_F(DetailPageTest, GooglePlacesRepliesFillPhoneAddressAndWebsite)
{
    auto place = std::make_shared<PlaceResult>();
    place->setGooglePlaceResult(Dictionary{{"name", "Blue Cafe"}, {"types", Array{"cafe", "food"}}});
    DetailViewController& page = open(place);
    EXPECT_EQ(alerts, std::vector<std::string>{"Place/No Internet Connection"}) << "no model: the request fails at once";
    alerts.clear();
    // Each type gets its own line, closed by a space and a newline, so two types give "cafe \nfood
    // \n".
    EXPECT_EQ(page.categories()->text(), "cafe \nfood \n");
    EXPECT_TRUE(page.poweredByYelpButton()->isHidden());
    EXPECT_FALSE(page.poweredByGoogleImage()->isHidden());

    page.googlePlaceDetailWithResult(Dictionary{{"status", "NOT_FOUND"}});
    EXPECT_TRUE(page.goToWebsite()->isHidden());
    page.googlePlaceDetailWithResult(Dictionary{
        {"status", "OK"}, {"result", Dictionary{{"formatted_address", "1 Main St"}, {"website", "http://cafe.test"}}}});
    EXPECT_EQ(page.phone()->text(), "Unavailable");
    EXPECT_EQ(page.address()->text(), "1 Main St");
    EXPECT_EQ(page.website(), "http://cafe.test");
    page.googlePlaceDetailWithError("No Internet Connection");
    EXPECT_EQ(alerts, std::vector<std::string>{"Place/No Internet Connection"});
}

// The place's link is a file address. Offline the attempt ends in an alert; online it is refused
// without one, so the list holds a single entry after both tries.
TEST_F(DetailPageTest, LinksOpenOnlyOnlineAndOnlyWebAddresses)
{
    auto place = std::make_shared<PlaceResult>();
    place->setYelpResult(Dictionary{{"name", "Deli"}, {"mobile_url", "file:///etc/passwd"},
                                    {"categories", Array{Array{"Delis", "delis"}}}});
    DetailViewController& page = open(place);
    // A category is a pair and the page shows its first part: {"Delis", "delis"} becomes "Delis
    // \n".
    EXPECT_EQ(page.categories()->text(), "Delis \n");
    EXPECT_EQ(page.phone()->text(), "Unavailable");
    {
        TemporaryModel offline(false);
        page.loadYelpDetailMobilePage();
    }
    {
        TemporaryModel online(true);
        page.loadYelpDetailMobilePage();
    }
    EXPECT_EQ(alerts, std::vector<std::string>{"Sorry/No Internet Connection"});
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
}

// After the download the place and the page share one image object, as the last comparison is by
// pointer. A 30 by 20 source comes out 100 by 100, so its proportions are not kept.
TEST_F(DetailPageTest, ATripAdvisorPictureArrivesRedrawnTo100AndStaysWithThePlace)
{
    web.transport->addReply("http://pics.test/mill", foundation::FakeURLTransport::Reply::body(pngBytes(30, 20), 200, 1));
    std::shared_ptr<PlaceResult> place = tripAdviserPlace();
    Dictionary reply = tripAdviserReply({}, "");
    Dictionary items = *reply.get("items").dictionary();
    items.set("photo", Dictionary{{"150x150", "http://pics.test/mill"}});
    reply.set("items", items);
    open(place).tripAdviserDetailWithResult(reply);
    clock_->advance(2);
    ASSERT_NE(place->tripAdviserPicture(), nullptr);
    EXPECT_EQ(place->tripAdviserPicture()->size(), (ui::Size{100, 100}));
    EXPECT_EQ(detail->shopImage()->image(), place->tripAdviserPicture());
}

// Goes through handleTap(), where the map tests call the delegate directly. Of the three tabs, x =
// 50 hits the first and x = 267 the third.
TEST_F(DetailPageTest, TheDetailTabIsChosenAtLoadAndUncoversThePage)
{
    DetailViewController& page = open(tripAdviserPlace());
    ui::TabBar& tabs = *page.yelpDetailViewToolBar();
    ASSERT_EQ(tabs.items().size(), 3u);
    EXPECT_EQ(tabs.items()[2].title, "Augmented Reality");
    EXPECT_EQ(tabs.selectedIndex(), 0);
    page.agumetedRealityView()->setHidden(false);
    EXPECT_TRUE(tabs.handleTap({50, 20}));
    EXPECT_TRUE(page.agumetedRealityView()->isHidden());
    EXPECT_TRUE(page.mapOptionsToolBar()->isHidden());
    EXPECT_TRUE(tabs.handleTap({267, 20}));
    EXPECT_EQ(tabs.selectedIndex(), 2);
    EXPECT_FALSE(page.agumetedRealityView()->isHidden()) << "the camera's container";
    EXPECT_TRUE(tabs.items()[2].enabled) << "enabled again once handled";
}

}  // namespace
}  // namespace quorva::test

namespace quorva::test {
namespace {

// The map tab, with a directions service on the fake web and the device at
// a known position.
class DetailMapTabTest : public DetailPageTest {
protected:
    void SetUp() override
    {
        DetailPageTest::SetUp();
        auto settings = std::make_shared<foundation::DeploymentSettings>();
        settings->setValue(foundation::DeploymentSettings::kDirections, foundation::DeploymentSettings::kHost,
                           "https://directions.test");
        foundation::DeploymentSettings::setCurrent(settings);
        AppController::shared().setCurrentLocation(location::Location{52.0, 0.0});
    }
    // Undoes SetUp() in reverse order. Both values are shared by the whole process, so one left
    // behind could change the results of later tests.
    void TearDown() override
    {
        AppController::shared().setCurrentLocation(std::nullopt);
        foundation::DeploymentSettings::setCurrent(nullptr);
        DetailPageTest::TearDown();
    }
    // Lies 0.01 degrees north and 0.02 degrees east of the device set in SetUp(); the region,
    // route and distance expected below follow from this.
    static std::shared_ptr<PlaceResult> deli()
    {
        auto place = std::make_shared<PlaceResult>();
        place->setYelpResult(Dictionary{
            {"name", "Deli"},
            {"location", Dictionary{{"coordinate", Dictionary{{"latitude", 52.01}, {"longitude", 0.02}}}}}});
        return place;
    }
    // Selects the item and then tells the delegate itself, so no tap position is needed. The index
    // picks the item as it is, so it must be from 0 to 2.
    void chooseTab(int index)
    {
        ui::TabBar& tabs = *detail->yelpDetailViewToolBar();
        tabs.setSelectedIndex(index);
        tabs.delegate()->tabBarDidSelectItem(tabs, tabs.items()[static_cast<std::size_t>(index)]);
    }
    // Finding the directions path at position 0 means the address begins with it, and the
    // comparison adds 1 or 0. The count covers the whole test so far.
    std::size_t routeRequests() const
    {
        std::size_t count = 0;
        for (const foundation::URLRequest& request : web.transport->requests())
            count += request.url().find("https://directions.test/maps?") == 0;
        return count;
    }
};

TEST_F(DetailMapTabTest, TheMapShowsTheGreenPinAndTheDevicesMarkAndAsksForTheRouteOnce)
{
    TemporaryModel online(true);
    open(deli());
    chooseTab(1);
    chooseTab(0);
    EXPECT_TRUE(detail->yelpResultMapView()->isHidden()) << "the page again";
    chooseTab(1);
    clock_->advance(1);
    EXPECT_EQ(routeRequests(), 1u);
    const ui::MapView& map = *detail->yelpResultMapView();
    EXPECT_FALSE(map.isHidden());
    EXPECT_FALSE(detail->mapOptionsToolBar()->isHidden());
    EXPECT_TRUE(detail->agumetedRealityView()->isHidden());
    EXPECT_EQ(map.mapType(), ui::MapType::Hybrid);
    ASSERT_EQ(map.annotations().size(), 2u) << "the device and the place, once however often chosen";
    // Index 0 is the device and index 1 the place. The cast gives null for a view of another kind,
    // so the assertion below guards the uses of pin.
    const auto* pin = dynamic_cast<const ui::PinAnnotationView*>(map.viewForAnnotation(*map.annotations()[1]));
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->reuseIdentifier(), "currentloc");
    EXPECT_EQ(pin->pinColor(), ui::PinAnnotationColor::Green);
    EXPECT_TRUE(pin->animatesDrop());
    EXPECT_TRUE(pin->canShowCallout());
    EXPECT_EQ(pin->calloutOffset(), (ui::Point{-5, 5}));
    EXPECT_EQ(map.annotations()[1]->title(), "Deli");
    // The tolerance leaves room for single precision, in which 52.01 is about 52.009998.
    EXPECT_NEAR(map.annotations()[1]->coordinate().latitude, 52.01, 1e-5);
}

// Without a connection the choice falls back to the first tab and the map stays hidden, but
// isCallMapView() is true and the route request has already gone out.
TEST_F(DetailMapTabTest, OfflineTheMapAlertsAndThePageStaysYetTheRouteIsAskedFor)
{
    TemporaryModel offline(false);
    open(deli());
    chooseTab(1);
    EXPECT_EQ(alerts, std::vector<std::string>{"Sorry/No Internet Connection"});
    EXPECT_EQ(detail->yelpDetailViewToolBar()->selectedIndex(), 0);
    EXPECT_TRUE(detail->yelpResultMapView()->isHidden());
    EXPECT_TRUE(detail->mapOptionsToolBar()->isHidden());
    EXPECT_TRUE(detail->isCallMapView());
    EXPECT_EQ(routeRequests(), 1u);
}

TEST_F(DetailMapTabTest, TheRouteIsABlueLineFourWideAndTheMapShowsIt)
{
    // The address has to match what the page builds, digit for digit. daddr reads 52.009998
    // because that is the single-precision value nearest to 52.01, printed with six decimals. The
    // reply's coordinates put longitude first, as KML does, the reverse of saddr and daddr.
    web.transport->addReply(
        "https://directions.test/maps?f=d&hl=en&saddr=52.000000,0.000000&daddr=52.009998,0.020000&ie=UTF8&0&om=0"
        "&output=kml",
        foundation::FakeURLTransport::Reply::body("<kml><Document><Placemark><LineString><coordinates>0,52 0.02,52.01"
                                                  "</coordinates></LineString></Placemark></Document></kml>"));
    TemporaryModel online(true);
    open(deli());
    chooseTab(1);
    clock_->advance(1);
    ui::MapView& map = *detail->yelpResultMapView();
    ASSERT_EQ(map.overlays().size(), 1u);
    // The route's rectangle and the marks' fit, about the route's middle.
    const ui::MapRect shown = map.visibleMapRect();
    const ui::MapRect route = map.overlays()[0]->boundingMapRect();
    // A rectangle's middle is its origin plus half its size. The two middles may differ by 1 map
    // point, while the visible size may exceed the route's.
    EXPECT_NEAR(shown.origin.x + shown.width / 2, route.origin.x + route.width / 2, 1);
    EXPECT_NEAR(shown.origin.y + shown.height / 2, route.origin.y + route.height / 2, 1);
    EXPECT_GE(shown.width, route.width);
    EXPECT_GE(shown.height, route.height);
    // Both marks clear of the map's edges, and the map clear of the map-type bar.
    EXPECT_EQ(map.frame().maxY(), detail->mapOptionsToolBar()->frame().minY());
    ASSERT_EQ(map.annotations().size(), 2u);
    for (const auto& annotation : map.annotations()) {
        const ui::Point mark = map.convertCoordinateToPoint(annotation->coordinate());
        EXPECT_GT(mark.x, 10);
        EXPECT_LT(mark.x, map.bounds().width() - 10);
        EXPECT_GT(mark.y, 10);
        EXPECT_LT(mark.y, map.bounds().height() - 10);
    }
    const std::shared_ptr<ui::PolylineView> line = detail->viewForOverlay(map, map.overlays()[0]);
    EXPECT_EQ(line->strokeColor(), ui::Color::blueColor());
    EXPECT_EQ(line->lineWidth(), 4);

    detail->didFindRoute(std::nullopt);
    EXPECT_EQ(map.overlays().size(), 1u) << "no route changes nothing";
}

// Builds the camera screen, checks its marker and closes it again. The local shared pointer keeps
// the camera alive after the controller lets go, so isUpdating() can still be asked.
TEST_F(DetailMapTabTest, TheCameraTabMarksThePlaceWithItsNamePictureAndDistance)
{
    TemporaryModel online(true);
    open(deli());
    chooseTab(2);
    const std::shared_ptr<ARGeoViewController> camera = detail->geoViewController();
    ASSERT_TRUE(camera);
    EXPECT_EQ(camera->view()->superview(), detail->agumetedRealityView().get());
    EXPECT_FALSE(detail->agumetedRealityView()->isHidden());
    EXPECT_TRUE(detail->yelpResultMapView()->isHidden());
    ASSERT_EQ(camera->coordinates().size(), 1u);
    const ARCoordinate& place = *camera->coordinates()[0];
    // 0.01 degrees north is about 1.11 km and 0.02 degrees east at latitude 52 about 1.37 km,
    // together 1.77 km in a straight line, or 1.1 miles.
    EXPECT_EQ(place.title, "Deli,1.1 Miles");
    EXPECT_GT(place.radialDistance, 0) << "measured from the device";
    EXPECT_EQ(camera->minimumScaleFactor(), 0.5);
    EXPECT_TRUE(camera->rotateViewsBasedOnPerspective());
    EXPECT_EQ(camera->distanceString(), "Deli");

    const std::shared_ptr<ui::View> marker = detail->viewForCoordinate(place, 0);
    EXPECT_EQ(marker->frame(), ui::Rect(0, 0, 200, 266));
    ASSERT_EQ(marker->subviews().size(), 3u);
    const auto* name = dynamic_cast<const ui::Label*>(marker->subviews()[0].get());
    const auto* distance = dynamic_cast<const ui::Label*>(marker->subviews()[2].get());
    ASSERT_TRUE(name && distance);
    EXPECT_EQ(name->text(), "Deli");
    EXPECT_EQ(name->frame(), ui::Rect(0, 0, 198, detail->titleLabel()->frame().height() + 8));
    EXPECT_EQ(distance->text(), " 1.1 Miles ");
    EXPECT_EQ(distance->frame(), ui::Rect(0, 233, 198, 33));

    chooseTab(0);
    chooseTab(2);
    EXPECT_EQ(detail->geoViewController(), camera) << "built once";
    detail->doneButtonClicked();
    EXPECT_FALSE(detail->geoViewController());
    EXPECT_FALSE(camera->isUpdating());
    clock_->advance(1);
}

// Sets the segment and calls the handler by hand. With -1 no segment is selected, and the map is
// expected to be Hybrid, as with segment 2.
TEST_F(DetailMapTabTest, TheSegmentChoosesTheMapType)
{
    open(deli());
    const std::pair<int, ui::MapType> cases[] = {
        {0, ui::MapType::Standard}, {1, ui::MapType::Satellite}, {2, ui::MapType::Hybrid}, {-1, ui::MapType::Hybrid}};
    for (const auto& [segment, type] : cases) {
        detail->mapOptionsSegmentedControl()->setSelectedSegmentIndex(segment);
        detail->segmentedControlValueChanged();
        EXPECT_EQ(detail->yelpResultMapView()->mapType(), type) << segment;
    }
}

// Asking for the view of the device's own mark fits the map around both points. Their middle is
// 52.005, 0.01, and the span must be at least 1.3 times the 0.01 degrees of latitude between them,
// 0.013 less a small tolerance.
TEST_F(DetailMapTabTest, TheDevicesMarkFitsTheMapOnceThePlaceIsOnIt)
{
    TemporaryModel online(true);
    open(deli());
    chooseTab(1);
    ui::MapView& map = *detail->yelpResultMapView();
    detail->viewForAnnotation(map, map.userLocation());
    const ui::CoordinateRegion region = map.region();
    EXPECT_NEAR(region.center.latitude, 52.005, 1e-3);
    EXPECT_NEAR(region.center.longitude, 0.01, 1e-3);
    EXPECT_GE(region.span.latitudeDelta, 0.01 * 1.3 - 1e-4);
}

}  // namespace
}  // namespace quorva::test

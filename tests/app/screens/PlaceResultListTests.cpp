/*
 * Hosts the place result list in a conversation row and follows its places from record to cell,
 * through picture downloads to the tap that announces a choice. Tests fill the places vector
 * before hostedList(), as the source installed in SetUp reads it whenever the list asks. Downloads
 * run on a fake web and a virtual clock, so pictures arrive when a test advances the time. Results
 * are then read both from the shared place records and from the cells on screen.
 */
#include "app/screens/PlaceCell.h"
#include "app/screens/PlaceResultViewController.h"

#include "app/dialog/Constants.h"
#include "app/screens/ContextDisplayCell.h"
#include "app/screens/ResultRecords.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/URLConnection.h"
#include "Frameworks/ui/Application.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

using foundation::Dictionary;
using foundation::FakeURLTransport;

// Without an icon the key is left out of the record altogether, which is the case of a place that
// has no picture address.
std::shared_ptr<PlaceResult> googlePlace(const char* name, std::optional<std::string> icon)
{
    auto place = std::make_shared<PlaceResult>();
    Dictionary hit{{"name", name}, {"rating", 4.5}};
    if (icon)
        hit.set("icon", *icon);
    place->setGooglePlaceResult(hit);
    return place;
}

std::shared_ptr<PlaceResult> yelpPlace(const char* name, const char* picture, const char* rating)
{
    auto place = std::make_shared<PlaceResult>();
    place->setYelpResult(Dictionary{{"name", name}, {"review_count", 12}, {"image_url", picture},
                                    {"rating_img_url_small", rating}});
    return place;
}

// The review count is text here but a number in the Yelp record, so the row has to show both
// forms.
std::shared_ptr<PlaceResult> tripAdviserPlace(const char* name)
{
    auto place = std::make_shared<PlaceResult>();
    place->setTripAdviserResult(Dictionary{{"name", name}, {"numReviews", "7"}, {"rating", 3}});
    return place;
}

// Owns everything a hosted list needs. The places are shared with the list, so a change the list
// makes to a record is visible to the test.
class PlaceResultListTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        ResultRecords::setPlacesSource([this](const Context&) {
            return foundation::Array(places.begin(), places.end());
        });
    }
    void TearDown() override
    {
        // The source refers to this fixture's vector and must not outlast it.
        ResultRecords::setPlacesSource(nullptr);
        ScreensTest::TearDown();
    }

    // A list hosted by a conversation row, as the conversation makes it.
    PlaceResultViewController& hostedList()
    {
        // A new row replaces the previous one and takes its list with it, so a test holds one list
        // at a time.
        row = std::make_unique<DisplayObject>(context, &screen);
        row->refreshDisplayCell();
        return dynamic_cast<PlaceResultViewController&>(*row->displayCell()->contextDisplayViewController());
    }
    // Meant for rows on screen: the table gives null for the others, and the result is
    // dereferenced unchecked.
    PlaceCell& cellAt(PlaceResultViewController& list, int row)
    {
        return dynamic_cast<PlaceCell&>(*list.placeResultTable()->cellForRowAtIndexPath({0, row}));
    }

    // First member, hence last destroyed: the row and its loaders are gone before the real
    // transport returns.
    FakeWeb web;
    std::vector<std::shared_ptr<PlaceResult>> places;
    std::shared_ptr<ChoosingContext> context =
        std::make_shared<ChoosingContext>(ViewControllerChoice{"PlaceResultViewController", ""});
    RecordingScreen screen;
    // Last member, hence first destroyed, while the context and screen it was built with are still
    // there.
    std::unique_ptr<DisplayObject> row;
};

TEST_F(PlaceResultListTest, TheListIsAsTallAsItsRowsAndFinishesItsContext)
{
    places = {googlePlace("Blue Cafe", std::nullopt), tripAdviserPlace("Old Mill"), yelpPlace("Deli", "", "")};
    PlaceResultViewController& list = hostedList();
    // Three rows of 104 make 312.
    EXPECT_EQ(list.heightOfView(), 312);
    EXPECT_TRUE(list.nothingFoundLabel()->isHidden());
    EXPECT_EQ(list.placeResultTable()->numberOfRowsInSection(0), 3);
    EXPECT_EQ(context->status(), 1);
    EXPECT_EQ(screen.events, std::vector<std::string>{"changed type 1"});

    places.clear();
    // An unusual frame shows what refresh() keeps: the origin and the width stay as set, and the
    // height alone goes from 10 to the empty list's 65.
    list.view()->setFrame({7, 9, 300, 10});
    list.refresh();
    EXPECT_EQ(list.view()->frame(), ui::Rect(7, 9, 300, 65));
    EXPECT_FALSE(list.nothingFoundLabel()->isHidden());
}

TEST_F(PlaceResultListTest, EachServiceHasItsRowKindAndRowsAreReusedOnlyByTheirKind)
{
    // No service record is set, so the place belongs to none of the three kinds.
    auto odd = std::make_shared<PlaceResult>();
    places = {googlePlace("G", std::nullopt), yelpPlace("Y", "", ""), tripAdviserPlace("T"), odd};
    PlaceResultViewController& list = hostedList();
    EXPECT_NE(dynamic_cast<GooglePlaceCell*>(&cellAt(list, 0)), nullptr);
    EXPECT_NE(dynamic_cast<YelpCell*>(&cellAt(list, 1)), nullptr);
    EXPECT_NE(dynamic_cast<TripAdviserCell*>(&cellAt(list, 2)), nullptr);
    EXPECT_NE(dynamic_cast<YelpCell*>(&cellAt(list, 3)), nullptr) << "an unknown service gets the Yelp row";

    // Swapping the first and third places makes those rows change kind. A cell reused by position
    // would show a Google row where the other service now belongs.
    std::swap(places[0], places[2]);
    list.refresh();
    EXPECT_NE(dynamic_cast<TripAdviserCell*>(&cellAt(list, 0)), nullptr);
    EXPECT_NE(dynamic_cast<GooglePlaceCell*>(&cellAt(list, 2)), nullptr);
    EXPECT_EQ(cellAt(list, 2).yelpRowHeading()->text(), "G");
}

TEST_F(PlaceResultListTest, RowsShowTheirTextsInTheirLayout)
{
    places = {googlePlace("Blue Cafe", std::nullopt), yelpPlace("Deli", "", ""), tripAdviserPlace("Old Mill")};
    PlaceResultViewController& list = hostedList();
    PlaceCell& google = cellAt(list, 0);
    EXPECT_EQ(google.yelpRowHeading()->text(), "Blue Cafe");
    // The Google record has a rating but no review count, so the text is left empty and does not
    // read as zero reviews.
    EXPECT_EQ(google.yelpReviewCount()->text(), "");
    EXPECT_EQ(google.yelpRowDescription()->text(), "0.0 Miles");
    EXPECT_EQ(cellAt(list, 1).yelpReviewCount()->text(), "12 reviews");
    EXPECT_EQ(cellAt(list, 2).yelpReviewCount()->text(), "7 reviews");
    EXPECT_EQ(cellAt(list, 2).yelpRowDescription()->frame(), ui::Rect(120, 25, 190, 21));
    EXPECT_EQ(cellAt(list, 2).ratingImage()->frame(), ui::Rect(128, 55, 118, 20));
    EXPECT_EQ(cellAt(list, 1).yelpReviewCount()->textColor(), cellAt(list, 1).yelpRowDescription()->textColor());
    // Subviews are drawn in order, the first at the back, so this fixes what covers what: the
    // rating picture lowest and the badge on top.
    const std::vector<std::shared_ptr<ui::View>>& order = google.yelpRow()->subviews();
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order[0], google.ratingImage());
    EXPECT_EQ(order[1], google.shopImage());
    EXPECT_EQ(order[6], dynamic_cast<GooglePlaceCell&>(google).poweredImage());
}

TEST_F(PlaceResultListTest, PicturesArriveIntoTheRecordAndTheRowOnScreen)
{
    const std::string png = pngBytes(8, 8);
    web.transport->addReply("http://pics.test/shop", FakeURLTransport::Reply::body(png, 200, 1));
    web.transport->addReply("http://pics.test/stars", FakeURLTransport::Reply::body(png, 200, 1));
    web.transport->addReply("http://pics.test/fails", FakeURLTransport::Reply::body("", 500, 1));
    places = {yelpPlace("Deli", "http://pics.test/shop", "http://pics.test/stars"),
              googlePlace("No picture", std::nullopt), googlePlace("Broken", "http://pics.test/fails")};
    PlaceResultViewController& list = hostedList();
    // The three are Deli's shop picture, Deli's stars and the icon of Broken. The place without an
    // address needs no loader.
    EXPECT_EQ(list.loadersInFlight(), 3u) << "a Google place starts no rating download";
    EXPECT_TRUE(places[1]->placeImageLoaded()) << "no address: the not-found picture, loaded";
    // Starts before the clock moves, because the failure is logged when the reply arrives.
    const foundation::LogCapture log;
    clock_->advance(2);

    EXPECT_EQ(list.loadersInFlight(), 0u);
    EXPECT_TRUE(places[0]->placeImageLoaded());
    EXPECT_TRUE(places[0]->ratingImageLoaded());
    // Cell and record share one image object, so the picture was stored in the place and shown
    // without a second copy.
    EXPECT_EQ(cellAt(list, 0).shopImage()->image(), places[0]->placeImage());
    EXPECT_NE(places[0]->placeImage(), nullptr);
    EXPECT_EQ(cellAt(list, 0).ratingImage()->image(), places[0]->ratingPicture());
    EXPECT_FALSE(places[2]->placeImageLoaded()) << "a failure is tried again next time";
    EXPECT_TRUE(log.contains("error in placeImageLoader image"));
    // Two places are settled and start nothing; the failed one is still marked as not loaded, so a
    // refresh starts exactly one loader.
    list.refresh();
    EXPECT_EQ(list.loadersInFlight(), 1u);
}

TEST_F(PlaceResultListTest, APictureForARowOffScreenChangesThePlaceOnly)
{
    web.transport->addReply("http://pics.test/shop", FakeURLTransport::Reply::body(pngBytes(), 200, 1));
    places = {googlePlace("Near", std::nullopt), googlePlace("Far", "http://pics.test/shop")};
    PlaceResultViewController& list = hostedList();
    // A height of 104 has room for one row. The table is reloaded afterwards so that it gives up
    // the second row's cell.
    list.view()->setFrame({0, 0, 320, 104});
    list.placeResultTable()->reloadData();
    // The test means nothing if the second row is still on screen, so this stops it early.
    ASSERT_EQ(list.placeResultTable()->cellForRowAtIndexPath({0, 1}), nullptr);
    clock_->advance(2);
    EXPECT_TRUE(places[1]->placeImageLoaded());
    EXPECT_NE(places[1]->placeImage(), nullptr);
    EXPECT_EQ(list.loadersInFlight(), 0u);
}

TEST_F(PlaceResultListTest, AListThatGoesAwayCancelsItsDownloadsAndLetsThemGo)
{
    web.transport->addReply("http://pics.test/shop", FakeURLTransport::Reply::body(pngBytes(), 200, 1));
    places = {googlePlace("Far", "http://pics.test/shop")};
    // The count is shared by the whole process, so the checks compare with the value before the
    // list existed.
    const int runningBefore = foundation::URLConnection::runningCount();
    ASSERT_EQ(hostedList().loadersInFlight(), 1u);
    EXPECT_EQ(foundation::URLConnection::runningCount(), runningBefore + 1);
    // Destroying the row destroys the list it hosts, which must cancel the running download and
    // turn the network indicator off.
    row.reset();
    EXPECT_EQ(foundation::URLConnection::runningCount(), runningBefore);
    EXPECT_FALSE(ui::Application::shared().isNetworkActivityIndicatorVisible());
    // Moves past the time the reply was due: a cancelled download must not reach the place any
    // more.
    clock_->advance(2);
    EXPECT_FALSE(places[0]->placeImageLoaded());
}

TEST_F(PlaceResultListTest, AnyRowSelectedPostsThePlaceUnderYelpResult)
{
    places = {tripAdviserPlace("T"), googlePlace("G", std::nullopt)};
    PlaceResultViewController& list = hostedList();
    std::vector<foundation::Notification> posted;
    // The null object accepts the notification from whichever list posts it.
    auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        "SELECTED_PLACES_RESULT_NOTIFICATION", nullptr, [&](const foundation::Notification& n) { posted.push_back(n); });
    // The row's own height is the conversation's business; the table takes the tap.
    EXPECT_TRUE(list.placeResultTable()->handleTap({160, 52}));
    // Removed before the checks, since a failing ASSERT returns at once and the handler refers to
    // a local vector.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].objectAs<PlaceResultViewController>(), &list);
    // The first row holds a TripAdviser place, yet it travels under the same YelpResult key as the
    // others.
    EXPECT_EQ(posted[0].userInfo.get("YelpResult").objectAs<PlaceResult>(), places[0]);
}

TEST_F(PlaceResultListTest, TheYelpBadgeOpensTheHomePageOnlyOnline)
{
    auto settings = std::make_shared<foundation::DeploymentSettings>();
    settings->setValue("localSearchHome", "host", "https://www.local.test");
    foundation::DeploymentSettings::setCurrent(settings);
    std::vector<std::string> alerts;
    // The presenter refers to the local alerts vector, so it has to be cleared again before the
    // test returns.
    Constants::setAlertPresenter([&](const std::string& title, const std::string& message) {
        alerts.push_back(title + "/" + message);
    });
    YelpCell cell;
    {
        // The model lives for this block alone, so the offline one is gone before the online one
        // is made.
        TemporaryModel offline(false);
        cell.yelpwebsite();
    }
    {
        TemporaryModel online(true);
        cell.yelpwebsite();
    }
    Constants::setAlertPresenter(nullptr);
    foundation::DeploymentSettings::setCurrent(nullptr);
    // One alert and one opened address together show that each click had a single effect: offline
    // warns, online opens.
    EXPECT_EQ(alerts, std::vector<std::string>{"Sorry/No Internet Connection"});
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"https://www.local.test"});
}

TEST_F(PlaceResultListTest, TheRowPicturesAreInTheBundleAndDecode)
{
    std::vector<std::string> names = {"yelpNewRowImage.png", "SeekLoading.png", "SeekNotFound.png", "morearrow.png",
                                      "powered-by-google-on-white.png", "yelplogo.png", "snippetBg.png"};
    // Stars run from 0 to 5 but bubbles from 1 to 5, so the second loop asks for names such as
    // 3.0-TripAdviser.gif and none for zero.
    for (int stars = 0; stars <= 5; ++stars)
        names.push_back("stars_small_" + std::to_string(stars) + ".png");
    for (int bubbles = 1; bubbles <= 5; ++bubbles)
        names.push_back(std::to_string(bubbles) + ".0-TripAdviser.gif");
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const std::shared_ptr<ui::Image> picture = ui::Image::imageNamed(name);
        // A missing picture ends the test here, before its size is read through a null pointer.
        ASSERT_NE(picture, nullptr);
        EXPECT_GT(picture->size().width, 0);
    }
    const std::shared_ptr<ui::Image> oneBubble = ui::Image::imageNamed("1.0-TripAdviser.gif");
    // The same 118 by 20 as the rating picture's frame in a row, so it is shown there unscaled.
    EXPECT_EQ(oneBubble->size(), (ui::Size{118, 20}));
    EXPECT_EQ(oneBubble->bitmap().pixelAt(11, 10), 0xff00a650u) << "the first bubble filled";
    EXPECT_EQ(oneBubble->bitmap().pixelAt(35, 10), 0xffffffffu) << "the second one empty";
}

}  // namespace
}  // namespace quorva::test

#include "app/screens/DetailViewController.h"

#include "app/dialog/Constants.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/PictureTestSupport.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

using foundation::Array;
using foundation::Dictionary;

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
        Constants::setAlertPresenter(nullptr);
        ScreensTest::TearDown();
    }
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

TEST_F(DetailPageTest, ReviewsBecomeCardsAndAReopenedPlaceUsesItsStoredReply)
{
    std::shared_ptr<PlaceResult> place = tripAdviserPlace();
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

TEST_F(DetailPageTest, GooglePlacesRepliesFillPhoneAddressAndWebsite)
{
    auto place = std::make_shared<PlaceResult>();
    place->setGooglePlaceResult(Dictionary{{"name", "Blue Cafe"}, {"types", Array{"cafe", "food"}}});
    DetailViewController& page = open(place);
    EXPECT_EQ(alerts, std::vector<std::string>{"Place/No Internet Connection"}) << "no model: the request fails at once";
    alerts.clear();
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

TEST_F(DetailPageTest, LinksOpenOnlyOnlineAndOnlyWebAddresses)
{
    auto place = std::make_shared<PlaceResult>();
    place->setYelpResult(Dictionary{{"name", "Deli"}, {"mobile_url", "file:///etc/passwd"},
                                    {"categories", Array{Array{"Delis", "delis"}}}});
    DetailViewController& page = open(place);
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
    EXPECT_TRUE(tabs.handleTap({160, 20}));
    EXPECT_EQ(tabs.selectedIndex(), 1);
    EXPECT_TRUE(tabs.items()[1].enabled) << "enabled again once handled";
}

}  // namespace
}  // namespace quorva::test

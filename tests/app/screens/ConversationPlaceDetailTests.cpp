// The phone conversation opens a touched place's detail page over itself and
// closes it on the page's Done.

#include "app/answers/PlaceResult.h"
#include "app/screens/DetailViewController.h"
#include "app/screens/PlaceResultViewController.h"
#include "app/screens/PondraWolframViewController.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/Touch.h"
#include "tests/app/dialog/TemporaryModel.h"
#include "tests/app/screens/ScreensTestSupport.h"

#include <gtest/gtest.h>

namespace quorva::test {
namespace {

// Runs the conversation screen over a temporary model and gives it places only through the
// notification that a place list posts. The tests then look at the detail page the screen holds,
// its place among the views and the overlay state, which is 1 while the page is open and 0 once it
// is closed.
class ConversationPlaceDetailTest : public ScreensTest {
protected:
    void SetUp() override
    {
        ScreensTest::SetUp();
        model = std::make_unique<TemporaryModel>(true, foundation::Dictionary{{"SPEAKENTIRERESULT", 0}});
        screen = std::make_shared<PondraWolframViewController>();
        screen->view();
        screen->stopIntro();
    }
    void TearDown() override
    {
        // The screen goes before the model it was loaded over, and the base fixture is torn down
        // last.
        screen.reset();
        model.reset();
        ScreensTest::TearDown();
    }
    // A place list's selection, as the list posts it.
    static void touchPlace(const std::shared_ptr<PlaceResult>& place)
    {
        // The place travels under the YelpResult key with no sender. The tests read the page
        // straight after this call, so the screen has to react within the post and not on a later
        // turn of the run loop.
        foundation::NotificationCenter::defaultCenter().post(kSelectedPlacesResultNotification, nullptr,
                                                             {{"YelpResult", foundation::Value(place)}});
    }
    static std::shared_ptr<PlaceResult> deli()
    {
        auto place = std::make_shared<PlaceResult>();
        place->setYelpResult(foundation::Dictionary{{"name", "Green Deli"}});
        return place;
    }

    std::unique_ptr<TemporaryModel> model;
    std::shared_ptr<PondraWolframViewController> screen;
};

TEST_F(ConversationPlaceDetailTest, ATouchedPlaceOpensItsPageOverTheConversation)
{
    const std::shared_ptr<PlaceResult> place = deli();
    touchPlace(place);
    const std::shared_ptr<DetailViewController>& page = screen->mainDetailViewController();
    ASSERT_TRUE(page);
    // Compares pointers, so the page must hold the very object that was posted and not an equal
    // one.
    EXPECT_EQ(page->yelpResult().objectAs<PlaceResult>(), place);
    EXPECT_EQ(page->delegate(), screen.get());
    EXPECT_EQ(page->titleLabel()->text(), "Green Deli");
    EXPECT_EQ(screen->view()->subviews().back(), page->view()) << "on top of everything the screen shows";
    EXPECT_EQ(screen->quorvaOverlayState(), 1);
}

TEST_F(ConversationPlaceDetailTest, DoneClosesThePageAndTheScreenGoesOn)
{
    touchPlace(deli());
    // A weak pointer, because a strong one would keep the page alive and the expiry check at the
    // end could not succeed.
    const std::weak_ptr<DetailViewController> page = screen->mainDetailViewController();
    ASSERT_NE(ui::tapView(*page.lock()->doneButton()), nullptr);
    EXPECT_FALSE(screen->mainDetailViewController());
    // The screen has already let go of the page, yet it can still be locked here: it lives until
    // the run loop has turned.
    EXPECT_EQ(page.lock()->view()->superview(), nullptr);
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
    EXPECT_TRUE(screen->activityIndicator()->isHidden());
    foundation::RunLoop::main().runFor(0.1);
    EXPECT_TRUE(page.expired()) << "released once its touch is over";
}

TEST_F(ConversationPlaceDetailTest, ASecondPlaceReplacesTheFirstPage)
{
    touchPlace(deli());
    // A strong copy this time: it keeps the replaced page alive, so that its view and delegate can
    // be examined after the screen has moved on.
    const std::shared_ptr<DetailViewController> first = screen->mainDetailViewController();
    touchPlace(deli());
    EXPECT_NE(screen->mainDetailViewController(), first);
    EXPECT_EQ(first->view()->superview(), nullptr);
    // The old page must lose its delegate as well as its superview, or a late Done from it would
    // still reach the screen.
    EXPECT_EQ(first->delegate(), nullptr);
}

}  // namespace
}  // namespace quorva::test

// The tablet's conversation screen where it differs from the phone's.

#include "app/answers/PlaceResult.h"
#include "app/dialog/ActionSubscription.h"
#include "app/dialog/QueryContext.h"
#include "app/screens/DetailsViewController.h"
#include "app/screens/PlaceResultViewController.h"
#include "app/speech/Player.h"
#include "Frameworks/compose/ComposerAvailability.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/FakeURLTransport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/ui/ActionSheet.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/NavigationController.h"
#include "Frameworks/ui/TextView.h"
#include "Frameworks/ui/Touch.h"
#include "Frameworks/ui/Window.h"
#include "tests/app/screens/ConversationScreenTestSupport.h"

namespace quorva::test {
namespace {

// Runs the shared conversation fixture against the tablet's screen class. Overriding makeScreen()
// is what swaps the class, and the device facts are switched to a pad before a test loads its
// screen.
class PadScreenTest : public ConversationScreenTest {
protected:
    void SetUp() override
    {
        ConversationScreenTest::SetUp();
        useDevice(ui::DeviceFacts::pad());
    }
    std::shared_ptr<PondraWolframViewController> makeScreen() override
    {
        return std::make_shared<DetailsViewController>();
    }
    // The unchecked cast relies on makeScreen() having built the screen, so a test must not put
    // another kind of screen there.
    DetailsViewController& pad() { return static_cast<DetailsViewController&>(*screen); }
};

TEST_F(PadScreenTest, LoadsWithItsTitleItsFadingViewsAndASplashForTheOrientation)
{
    load();
    EXPECT_EQ(pad().title(), "Quorva");
    EXPECT_TRUE(pad().isPadScreen());
    EXPECT_FALSE(screen->transparentImageView()->isHidden());
    EXPECT_FALSE(screen->maskImageView()->isHidden());
    // Both splash sizes are 20 points short of the full screen's height: 1004 of 1024 in portrait,
    // 748 of 768 in landscape.
    EXPECT_EQ(screen->splashImageView()->frame(), ui::Rect(0, 0, 768, 1004));
    EXPECT_EQ(screen->splashImageView()->autoresizingMask(), 18u);
    EXPECT_EQ(screen->splashImageView()->superview(), nullptr) << "the screen only keeps its splash";
    EXPECT_NE(screen->splashImageView()->image(), nullptr) << "the bundle's Default-Portrait.png";

    // The new orientation comes in as the argument; the status bar's orientation is not changed
    // until further down.
    pad().willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation::LandscapeRight, 0.3);
    EXPECT_EQ(screen->splashImageView()->frame(), ui::Rect(0, 0, 1024, 748));
    for (const auto orientation : {ui::InterfaceOrientation::PortraitUpsideDown, ui::InterfaceOrientation::LandscapeLeft})
        EXPECT_TRUE(screen->shouldAutorotateToInterfaceOrientation(orientation));

    // Set before the second screen is made, so that its splash has to take the landscape size
    // without any rotation call.
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeLeft);
    screen.reset();
    // The old model is released by hand because assigning a new one would construct it before
    // destroying the old, leaving two alive at once. The screen goes first, before the model it
    // ran on.
    model.reset();
    model = std::make_unique<TemporaryModel>();
    screen = makeScreen();
    const auto navigation = std::make_shared<ui::NavigationController>(screen);
    EXPECT_EQ(screen->splashImageView()->frame(), ui::Rect(0, 0, 1024, 748));
    EXPECT_TRUE(navigation->isNavigationBarHidden());
}

TEST_F(PadScreenTest, TypingNeedsNoConnectionAndTheHeaderIsQuotedOnce)
{
    load(false);
    // Counted after loading offline, so an alert raised by the load itself does not disturb the
    // comparison.
    const std::size_t alerts = ui::Application::shared().visibleAlerts().size();
    screen->keyboardButtonClicked();
    EXPECT_EQ(ui::Application::shared().visibleAlerts().size(), alerts) << "no offline alert";
    ASSERT_EQ(theModel().displayObjects().size(), 1u);
    type("say \"hi\" twice");
    // The inner quotes are dropped and one pair is put round the whole: say "hi" twice becomes
    // "say hi twice".
    EXPECT_EQ(row(0)->headerView()->headerTextView()->text(), "\"say hi twice\"");
}

TEST_F(PadScreenTest, SettingsOpenInAPopoverThatLeavesTheScreenAlone)
{
    load();
    screen->settingsButtonClicked();
    const std::shared_ptr<ui::PopoverController>& popover = pad().popOverController();
    ASSERT_NE(popover, nullptr);
    EXPECT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->popoverContentSize().height, 420);
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
    const ui::Rect shown = popover->contentViewController()->view()->frame();
    const ui::Rect screenBounds = screen->view()->bounds();
    EXPECT_TRUE(shown.minX() >= screenBounds.minX() && shown.maxX() <= screenBounds.maxX() &&
                shown.minY() >= screenBounds.minY() && shown.maxY() <= screenBounds.maxY())
        << "whole on the screen";
    // Smaller y is higher up, so the popover's lower edge may at most touch the button's upper
    // edge.
    EXPECT_LE(shown.maxY(), screen->settingsButton()->frame().minY()) << "above its button, arrow down";
    // Touching the button again is a touch outside: it closes the popover
    // rather than stacking a second one.
    ui::tapView(*screen->settingsButton());
    EXPECT_FALSE(popover->isPopoverVisible());
    // Closing by an outside touch is still reported to the overlay, as its last recorded call.
    EXPECT_EQ(overlay.calls.back(), "dissmissSettings");
    EXPECT_EQ(screen->quorvaOverlayState(), 0);
}

TEST_F(PadScreenTest, ClearingLogsNothingAndScrollingLeavesTheFade)
{
    load();
    // Capturing starts after load(), so what loading writes to the log does not count.
    foundation::LogCapture log;
    screen->clearHistory();
    // An index of -1 on a history that was just cleared must pass without a log line.
    screen->scrollDisplayToIndex(-1);
    EXPECT_EQ(log.text(), "");
    EXPECT_EQ(screen->maskImageView()->alpha(), 0);
    // The fade's alpha is 0 before this call and must still be 0 after it.
    screen->scrollViewDidScroll();
    EXPECT_EQ(screen->maskImageView()->alpha(), 0);
    EXPECT_FALSE(screen->respondsToSelector(std::string("displayObjectNeedsToRefresh:")));
}

TEST_F(PadScreenTest, SpeechWaitsForItsRowAndEndsOnTheIdlePrompt)
{
    load();
    screen->keyboardButtonClicked();
    overlay.calls.clear();
    // One text is expected, so the clip that arrives next is held until the row reports its
    // content. Only then does a player exist.
    screen->setNumberOfTextsToBeSpokenOut(1);
    screen->didReceiveResponseFromTTS(clip());
    EXPECT_EQ(screen->player(), nullptr) << "the row has not loaded yet";
    screen->pretendBusy();
    // This stands in for the row's own report of having loaded. It starts the held clip, and the
    // overlay calls must come in the order checked below.
    screen->displayObjectDidChangeContent(*row(0));
    ASSERT_NE(screen->player(), nullptr);
    EXPECT_EQ(overlay.calls.at(0), "makeAnimationIdle");
    EXPECT_EQ(overlay.calls.at(1), "didFinishLoadingDisplayObject");
    EXPECT_EQ(overlay.calls.at(2), "startMainAnimation YES nil");
    screen->pretendBusy();
    Player* playing = screen->player().get();
    playing->stopPlayBack();
    // Stopping is followed by a finish notification posted by hand with the player as its object,
    // which is how the screen learns that speech has ended.
    foundation::NotificationCenter::defaultCenter().post(Player::kPlaybackDidFinishNotification, playing);
    // The phone would say "Processing..." while the spinner turns.
    EXPECT_EQ(overlay.calls.at(3), "status Touch me to ask your question");
}

TEST_F(PadScreenTest, NoCallsAndItsOwnWordsForAMissingTwitterAccount)
{
    load();
    screen->setQuorvaOverlayState(0);
    // A call request with a number in it must open no URL and leave the overlay state at 0.
    foundation::NotificationCenter::defaultCenter().post(
        kActionSubscriptionNotification, nullptr,
        {{"SubscriptionType", 0}, {"phonenumberArray", userInfoArray({"555 0123"})}, {"contactName", "Ann"}});
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    EXPECT_EQ(screen->quorvaOverlayState(), 0);

    foundation::NotificationCenter::defaultCenter().post(kActionSubscriptionNotification, nullptr,
                                                         {{"SubscriptionType", 3}, {"Content", "hello"}});
    const auto& alerts = ui::Application::shared().visibleAlerts();
    // Exactly one alert also shows that the call request above raised none.
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0]->message(),
              "You can\u2019t send a tweet right now, you need at least one Twitter account to be set up.");
}

TEST_F(PadScreenTest, CallSheetsAndDetailPagesAreTheOverlaysBusiness)
{
    load();
    screen->setQuorvaOverlayState(1);
    // With one number in the sheet, button 0 is that number and button 1 is Cancel.
    ui::ActionSheet sheet("Call Ann Lee", screen.get(), "Cancel", "", {"555 0123"});
    // Choosing the number does nothing here, so the state stays at 1 until Cancel sets it to 0.
    screen->actionSheetClickedButtonAtIndex(sheet, 0);
    EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    EXPECT_EQ(screen->quorvaOverlayState(), 1);
    screen->actionSheetClickedButtonAtIndex(sheet, 1);
    EXPECT_EQ(screen->quorvaOverlayState(), 0) << "Cancel still answers";

    // Emptied so that the whole list can be compared with the single call expected.
    overlay.calls.clear();
    screen->doneWithDetailViewController();
    EXPECT_EQ(overlay.calls, std::vector<std::string>{"dissmissSettings"});

    // A place list's touch is not the tablet screen's to answer.
    foundation::NotificationCenter::defaultCenter().post(
        kSelectedPlacesResultNotification, nullptr, {{"YelpResult", foundation::Value(std::make_shared<PlaceResult>())}});
    EXPECT_EQ(screen->mainDetailViewController(), nullptr);
}

TEST_F(PadScreenTest, TheSplashLeavesForTheOrientationAndFailuresSaySo)
{
    load();
    screen->removeSplash();
    // An x of -1024 clears the screen in both orientations: the right edge ends at -256 for a
    // width of 768 and at 0 for 1024.
    EXPECT_EQ(screen->splashImageView()->frame(), ui::Rect(-1024, 0, 768, 1004));
    ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::LandscapeRight);
    screen->removeSplash();
    EXPECT_EQ(screen->splashImageView()->frame(), ui::Rect(-1024, 0, 1024, 748));

    pad().connectionFailure();
    const auto& alerts = ui::Application::shared().visibleAlerts();
    // Checked with ASSERT because back() on an empty list is undefined.
    ASSERT_FALSE(alerts.empty());
    EXPECT_EQ(alerts.back()->title(), "Sorry");
    EXPECT_EQ(alerts.back()->message(), "No Internet Connection");
}

TEST_F(PadScreenTest, TheCloseNotificationDismissesWhatTheWindowsRootPresented)
{
    load();
    ui::Window window;
    auto root = std::make_shared<ui::ViewController>();
    window.setRootViewController(root);
    window.makeKeyAndVisible();
    // Presented without animation, so the controller is in place before the notification is
    // posted.
    root->presentViewController(std::make_shared<ui::ViewController>(), false);
    foundation::NotificationCenter::defaultCenter().post(DetailsViewController::kClosePlaceDetailNotification);
    EXPECT_EQ(root->presentedViewController(), nullptr);
}

TEST_F(PadScreenTest, ASearchIsAnnouncedBeforeItsAnswer)
{
    load();
    auto voice = std::make_shared<foundation::FakeURLTransport>();
    // The transport is shared by the whole process, so the previous one is kept and put back
    // below. The test still owns the fake and can count its requests afterwards.
    const std::shared_ptr<foundation::URLTransport> previous = foundation::URLTransport::setShared(voice);
    auto settings = std::make_shared<foundation::DeploymentSettings>();
    settings->setValue(foundation::DeploymentSettings::kTextToSpeech, "host", "https://tts.example");
    foundation::DeploymentSettings::setCurrent(settings);
    screen->keyboardButtonClicked();
    // The found context is what sets off the announcement: one request goes to the speech host
    // before any answer exists.
    screen->didFindMainContext(std::make_shared<QueryContext>());
    foundation::URLTransport::setShared(previous);
    foundation::DeploymentSettings::setCurrent(nullptr);
    EXPECT_EQ(voice->requests().size(), 1u) << "a waiting phrase";
    EXPECT_GT(screen->numberOfTextsToBeSpokenOut(), 0);
}

}  // namespace
}  // namespace quorva::test

/*
 * Exercises the functions that manage the player's banner and interstitial records, each of which
 * holds an ad object and what listens to it. The tests play the ad network's part by calling the
 * simulate methods on the ad, then read the outcome through the record, the view tree and the
 * player's pause state. Turns of the device arrive as posted notifications. The fixture builds the
 * screen, the host views and one banner before a test, and undoes its changes to shared state
 * afterwards. The last test takes the same path through the engine's hooks, as scripts do.
 */
#include "PlatformDependent/iPhonePlayer/ADBannerViewImpl.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/ADBannerView.h"
#include "Frameworks/ui/ADInterstitialAd.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/View.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/ADBannerViewObserver.h"
#include "PlatformDependent/iPhonePlayer/ADInterstitialAdImpl.h"
#include "PlatformDependent/iPhonePlayer/PlayerAdHooks.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "PlatformDependent/iPhonePlayer/iPhoneADError.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/AdHooks.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// A phone held upright with a 2x screen (640 x 960 pixels), the shell's GL
// view and main view controller, and an engine that can pause.
class AdTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setMain returns the loop it replaces, which TearDown puts back. Work queued for the main
        // thread runs only when a test runs this loop.
        m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock));
        m_PreviousBuild = GetGlobalManager(kBuildSettingsSlot);
        SetGlobalManager(kBuildSettingsSlot, m_Build);
        ConstructScreenManagerIPhone();
        GetScreenManager()->SetScreenSize(640, 960);
        // 640 x 960 pixels at scale 2 make 320 x 480 points, the size of the GL view. The frames
        // expected below are in points.
        PlayerSetScreenScale(2.0f);
        ui::Application::shared().reset();
        SetPlayerHostViews(m_Main.get(), m_GLView.get());
        // The banner is ready in all these tests, while the interstitial record stays empty until
        // a test calls Create on it.
        ADBannerViewImpl::Create(m_Banner);
    }
    void TearDown() override
    {
        // Runs even where a test has destroyed the records itself or has not created the
        // interstitial, so Destroy has to accept an empty record.
        ADBannerViewImpl::Destroy(m_Banner);
        ADInterstitialAdImpl::Destroy(m_Interstitial);
        // One test removes these names. Putting them back here keeps the classes available to
        // later tests, even when that test stops early.
        foundation::registerClassName(ui::ADBannerView::kClassName);
        foundation::registerClassName(ui::ADInterstitialAd::kClassName);
        SetPlayerPause(0);
        SetPlayerHostViews(nullptr, nullptr);
        ui::Application::shared().reset();
        PlayerSetScreenScale(1.0f);
        ReleaseScreenManager();
        // The slot gets its earlier object back before m_Build is destroyed, so it does not point
        // at a dead object in between.
        SetGlobalManager(kBuildSettingsSlot, m_PreviousBuild);
        DestroyObjectLocked(m_Build);
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    // Only posts the notification. The orientation the screen manager reports is changed
    // separately, with SetScreenOrientation.
    static void Rotate(const char* notification)
    {
        foundation::NotificationCenter::defaultCenter().post(notification);
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<ui::ViewController> m_Main = std::make_shared<ui::ViewController>();
    std::shared_ptr<ui::View> m_GLView = std::make_shared<ui::View>(ui::Rect{0, 0, 320, 480});
    iPhoneADBannerView m_Banner;
    iPhoneADInterstitialAd m_Interstitial;

private:
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
    BuildSettings* m_Build = NewTestObject<BuildSettings>();
    Object* m_PreviousBuild = nullptr;
};

TEST_F(AdTest, WithoutTheClassesEverythingReadsEmptyAndNothingIsPosted)
{
    foundation::removeClassName(ui::ADBannerView::kClassName);
    foundation::removeClassName(ui::ADInterstitialAd::kClassName);
    // New records are needed here, because SetUp created m_Banner while the classes were still
    // registered.
    iPhoneADBannerView banner;
    ADBannerViewImpl::Create(banner);
    iPhoneADInterstitialAd interstitial;
    ADInterstitialAdImpl::Create(interstitial);
    int posted = 0;
    // Counts the did-rotate notifications, to show that changing the automatic layout of a banner
    // without a view posts none.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        ADBannerViewObserver::kViewDidRotateNotification, nullptr, [&posted](const foundation::Notification&) {
            ++posted;
        });

    ADBannerViewImpl::Show(banner);
    ADBannerViewImpl::SetAutoPosition(banner, 2);
    ADBannerViewImpl::SetAutoSize(banner, true);
    ADBannerViewImpl::SetCurrentSizeIdentifier(banner, 1);
    EXPECT_EQ(posted, 0);
    EXPECT_FALSE(ADBannerViewImpl::GetVisible(banner));
    EXPECT_FALSE(ADBannerViewImpl::GetLoaded(banner));
    EXPECT_FALSE(ADBannerViewImpl::GetActionInProgress(banner));
    EXPECT_EQ(ADBannerViewImpl::GetError(banner), nullptr);
    EXPECT_EQ(ADBannerViewImpl::GetPosition(banner), (ui::Point{0, 0}));
    // 0 stands for no size. The identifiers that name one are 1 and 2.
    EXPECT_EQ(ADBannerViewImpl::GetCurrentSizeIdentifier(banner), 0);
    EXPECT_TRUE(ADBannerViewImpl::GetRequiredSizeIdentifiers(banner).empty());
    EXPECT_EQ(ADBannerViewImpl::GetSizeFromSizeIdentifier(1), (ui::Size{0, 0}));
    EXPECT_FALSE(ADInterstitialAdImpl::GetLoaded(interstitial));
    EXPECT_FALSE(ADInterstitialAdImpl::Present(interstitial));
    EXPECT_EQ(ADInterstitialAdImpl::GetError(interstitial), nullptr);
    ADBannerViewImpl::Destroy(banner);
    ADInterstitialAdImpl::Destroy(interstitial);
    // The block refers to the local counter, so it must be removed before the test returns, or a
    // later post would write to a variable that is gone.
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST_F(AdTest, ANewBannerIsHiddenUntilShownAndOnTheGLViewOnceLoaded)
{
    ui::ADBannerView& view = *m_Banner.view;
    EXPECT_TRUE(view.isHidden());
    EXPECT_EQ(view.frame(), ui::Rect{});
    EXPECT_NE(view.delegate(), nullptr);
    EXPECT_NE(m_Banner.observer, nullptr);
    // Running the loop loads nothing by itself. A banner counts as loaded only after simulateLoad.
    foundation::RunLoop::main().runFor(10);
    EXPECT_FALSE(ADBannerViewImpl::GetLoaded(m_Banner));

    ADBannerViewImpl::Show(m_Banner);
    EXPECT_TRUE(ADBannerViewImpl::GetVisible(m_Banner));
    ADBannerViewImpl::Hide(m_Banner);
    EXPECT_FALSE(ADBannerViewImpl::GetVisible(m_Banner));
    // The size and the position are set apart and must not undo each other: identifier 1 gives 320
    // x 50, and SetPosition then moves only the origin.
    ADBannerViewImpl::SetCurrentSizeIdentifier(m_Banner, 1);
    ADBannerViewImpl::SetPosition(m_Banner, 10, 20);
    EXPECT_EQ(view.frame(), (ui::Rect{10, 20, 320, 50}));

    // The failure carries no reason, and the record reads it back as an empty string.
    view.simulateFailure({5, "desc", std::nullopt});
    const iPhoneADError* error = ADBannerViewImpl::GetError(m_Banner);
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(error->code, 5);
    EXPECT_EQ(error->description, "desc");
    EXPECT_EQ(error->reason, "");

    // Loading twice must not add the view twice, hence the count of one subview below. A load also
    // clears the error left by the failure.
    view.simulateLoad();
    view.simulateLoad();
    EXPECT_EQ(ADBannerViewImpl::GetError(m_Banner), nullptr);
    EXPECT_TRUE(ADBannerViewImpl::GetLoaded(m_Banner));
    EXPECT_EQ(view.superview(), m_GLView.get());
    EXPECT_EQ(m_GLView->subviews().size(), 1u);
    // Loading puts the banner on the GL view but does not show it: it was hidden before and stays
    // so.
    EXPECT_FALSE(ADBannerViewImpl::GetVisible(m_Banner));
}

TEST_F(AdTest, AutoPositionAndSizeLayTheBannerOutAtOnceAndAroundATurn)
{
    ui::ADBannerView& view = *m_Banner.view;
    ADBannerViewImpl::SetCurrentSizeIdentifier(m_Banner, 1);
    // 2 keeps the banner at the bottom, at y 480 - 50 = 430. The frame changes within the call,
    // without waiting for a turn.
    ADBannerViewImpl::SetAutoPosition(m_Banner, 2);
    EXPECT_EQ(view.frame(), (ui::Rect{0, 430, 320, 50}));
    // 1 keeps it at the top, with y at 20 and not 0.
    ADBannerViewImpl::SetAutoPosition(m_Banner, 1);
    EXPECT_EQ(view.frame(), (ui::Rect{0, 20, 320, 50}));
    ADBannerViewImpl::SetPosition(m_Banner, 5, 6);
    // 0 turns automatic placing off and leaves the banner where SetPosition put it.
    ADBannerViewImpl::SetAutoPosition(m_Banner, 0);
    EXPECT_EQ(view.frame(), (ui::Rect{5, 6, 320, 50}));

    // Automatic size follows the orientation at the time of the call: 3 gives the wide size,
    // identifier 2 at 480 x 32, and 1 gives identifier 1 again.
    GetScreenManager()->SetScreenOrientation(3);
    ADBannerViewImpl::SetAutoSize(m_Banner, true);
    EXPECT_EQ(ADBannerViewImpl::GetCurrentSizeIdentifier(m_Banner), 2);
    EXPECT_EQ(view.frame().size, (ui::Size{480, 32}));
    GetScreenManager()->SetScreenOrientation(1);
    ADBannerViewImpl::SetAutoSize(m_Banner, true);
    EXPECT_EQ(ADBannerViewImpl::GetCurrentSizeIdentifier(m_Banner), 1);

    ADBannerViewImpl::Show(m_Banner);
    // The banner is hidden while the screen turns and comes back afterwards, because it was
    // showing when the turn began.
    Rotate(ADBannerViewObserver::kViewWillRotateNotification);
    EXPECT_FALSE(ADBannerViewImpl::GetVisible(m_Banner));
    Rotate(ADBannerViewObserver::kViewDidRotateNotification);
    EXPECT_TRUE(ADBannerViewImpl::GetVisible(m_Banner));
    // A banner the script hides after a turn stays hidden at the next layout.
    ADBannerViewImpl::Hide(m_Banner);
    ADBannerViewImpl::SetAutoSize(m_Banner, true);
    EXPECT_FALSE(ADBannerViewImpl::GetVisible(m_Banner));
}

TEST_F(AdTest, SizeIdentifiersOutsideTheTableAreSkippedBothWays)
{
    // Starts from a valid identifier, so that a refused one can be seen to leave the size alone
    // and not reset it.
    ADBannerViewImpl::SetCurrentSizeIdentifier(m_Banner, 2);
    for (const int none : {0, 3, -1})
    {
        ADBannerViewImpl::SetCurrentSizeIdentifier(m_Banner, none);
        EXPECT_EQ(ADBannerViewImpl::GetCurrentSizeIdentifier(m_Banner), 2) << none;
    }
    // 7 names no size and is dropped, while the others keep their order.
    ADBannerViewImpl::SetRequiredSizeIdentifiers(m_Banner, {1, 7, 2});
    EXPECT_EQ(ADBannerViewImpl::GetRequiredSizeIdentifiers(m_Banner), (std::vector<int>{1, 2}));
    // The other direction: the view is given a name the table lacks. It is left out when names
    // become numbers, so only the landscape one, 2, remains.
    m_Banner.view->setRequiredContentSizeIdentifiers({"ADBannerContentSizeIdentifier300x250",
                                                      ui::ADBannerView::kContentSizeIdentifierLandscape});
    EXPECT_EQ(ADBannerViewImpl::GetRequiredSizeIdentifiers(m_Banner), std::vector<int>{2});
    EXPECT_EQ(ADBannerViewImpl::GetSizeFromSizeIdentifier(2), (ui::Size{480, 32}));
    EXPECT_EQ(ADBannerViewImpl::GetSizeFromSizeIdentifier(3), (ui::Size{0, 0}));
}

TEST_F(AdTest, AnActionInsideTheApplicationPausesThePlayerUntilItEnds)
{
    ui::ADBannerView& view = *m_Banner.view;
    // The argument says whether the action leaves the application. One that stays inside covers
    // the player, so the player is paused until the action ends or is cancelled.
    view.simulateActionBegin(false);
    EXPECT_TRUE(ADBannerViewImpl::GetActionInProgress(m_Banner));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);
    ADBannerViewImpl::CancelAction(m_Banner);
    EXPECT_FALSE(ADBannerViewImpl::GetActionInProgress(m_Banner));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    // An action that leaves the application does not pause the player here.
    view.simulateActionBegin(true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
}

TEST_F(AdTest, AnInterstitialIsPresentedOnceWhenLoadedAndItsUnloadResumes)
{
    ADInterstitialAdImpl::Create(m_Interstitial);
    ui::ADInterstitialAd& ad = *m_Interstitial.ad;
    // An ad that has not loaded is refused, and the refusal must not pause the player, since no
    // unload would come to resume it.
    EXPECT_FALSE(ADInterstitialAdImpl::Present(m_Interstitial));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    ad.simulateFailure({-1, std::nullopt, "no inventory"});
    ASSERT_NE(ADInterstitialAdImpl::GetError(m_Interstitial), nullptr);
    EXPECT_EQ(ADInterstitialAdImpl::GetError(m_Interstitial)->reason, "no inventory");
    ad.simulateLoad();
    EXPECT_EQ(ADInterstitialAdImpl::GetError(m_Interstitial), nullptr);
    EXPECT_TRUE(ADInterstitialAdImpl::Present(m_Interstitial));
    // A second call while the ad is up still answers true but does not present it again, so the
    // count stays at 1.
    EXPECT_TRUE(ADInterstitialAdImpl::Present(m_Interstitial));
    EXPECT_EQ(ad.presentations(), 1);
    // The presenting controller is the main one that SetUp passed to SetPlayerHostViews.
    EXPECT_EQ(ad.presentingViewController(), m_Main.get());
    EXPECT_TRUE(ADInterstitialAdImpl::GetVisible(m_Interstitial));
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);

    // Unloading ends the presentation, so it has to both clear the visible state and resume the
    // player.
    ad.simulateUnload();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_FALSE(ADInterstitialAdImpl::GetVisible(m_Interstitial));
}

TEST_F(AdTest, DestroyOnTheMainThreadLetsTheBannerGoAtOnce)
{
    // This copy keeps the view alive after Destroy empties the record, so the test can see that it
    // was detached.
    const std::shared_ptr<ui::ADBannerView> view = m_Banner.view;
    view->simulateLoad();
    ADBannerViewImpl::SetAutoPosition(m_Banner, 2);
    ADBannerViewImpl::Destroy(m_Banner);
    EXPECT_EQ(view->delegate(), nullptr);
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(m_Banner.view, nullptr);
    EXPECT_EQ(m_Banner.observer, nullptr);
    // Nothing reaches the emptied record any more.
    Rotate(ADBannerViewObserver::kViewWillRotateNotification);
    Rotate(ADBannerViewObserver::kViewDidRotateNotification);
    // With its delegate cleared, the view has nobody to tell of the action, and the player runs
    // on.
    view->simulateActionBegin(false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    ADBannerViewImpl::Destroy(m_Banner);
}

TEST_F(AdTest, DestroyFromAnotherThreadLeavesTheViewsToTheMainRunLoop)
{
    const std::shared_ptr<ui::ADBannerView> view = m_Banner.view;
    view->simulateLoad();
    ADInterstitialAdImpl::Create(m_Interstitial);
    const std::shared_ptr<ui::ADInterstitialAd> ad = m_Interstitial.ad;
    // Destroy on another thread empties the records at once but leaves the views alone, since they
    // belong to the main thread. Detaching them is queued for the main run loop.
    std::thread finalizer([this] {
        ADBannerViewImpl::Destroy(m_Banner);
        ADInterstitialAdImpl::Destroy(m_Interstitial);
    });
    // Joining first makes the thread's writes to the records visible to the checks below.
    finalizer.join();
    EXPECT_EQ(m_Banner.view, nullptr);
    EXPECT_EQ(m_Interstitial.ad, nullptr);
    // The view is still attached, because the main loop has not run since Destroy.
    EXPECT_EQ(view->superview(), m_GLView.get());
    // A turn in this gap finds an already emptied record and must do no harm.
    Rotate(ADBannerViewObserver::kViewDidRotateNotification);

    // One pass of the loop is enough to detach the banner and clear both delegates.
    foundation::RunLoop::main().runOnce();
    EXPECT_EQ(view->superview(), nullptr);
    EXPECT_EQ(view->delegate(), nullptr);
    EXPECT_EQ(ad->delegate(), nullptr);
}
} // namespace

namespace
{
TEST_F(AdTest, ScriptsReachTheRecordsThroughTheEnginesAdHooks)
{
    InstallPlayerAdHooks();
    AdHooks& ads = InstalledHooks<AdHooks>::Get();
    // Scripts hold the record as an untyped pointer, and the hooks turn it back into the player's
    // own type.
    void* banner = ads.CreateBanner();
    ASSERT_NE(banner, nullptr);
    ads.SetBannerCurrentSizeIdentifier(banner, 1);
    ads.SetBannerAutoPosition(banner, 2);
    EXPECT_EQ(ads.GetBannerPosition(banner), Vector2f(0, 430));
    EXPECT_EQ(ads.GetBannerSizeFromSizeIdentifier(2), Vector2f(480, 32));
    AdErrorRecord error;
    // False means there is no error to report. With one present, the call returns true and fills
    // in the record.
    EXPECT_FALSE(ads.GetBannerError(banner, error));
    // The cast is valid because the pointer from CreateBanner is an iPhoneADBannerView.
    static_cast<iPhoneADBannerView*>(banner)->view->simulateFailure({3, "d", "r"});
    ASSERT_TRUE(ads.GetBannerError(banner, error));
    EXPECT_EQ(error.code, 3);
    EXPECT_EQ(error.reason, "r");
    ads.DestroyBanner(banner);
    ads.DestroyBanner(nullptr);

    void* interstitial = ads.CreateInterstitial();
    EXPECT_FALSE(ads.PresentInterstitial(interstitial));
    ads.DestroyInterstitial(interstitial);
    UninstallPlayerAdHooks();
    // With the player's hooks taken out, the hooks can still be called but create nothing.
    EXPECT_EQ(InstalledHooks<AdHooks>::Get().CreateBanner(), nullptr);
}
} // namespace

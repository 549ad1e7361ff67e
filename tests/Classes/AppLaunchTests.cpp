/*
 * Drives the shell's application delegate through launch, shutdown, audio interruptions, location
 * fixes and the start sound, then reads the results back from process-wide objects such as the
 * main window, the audio session and the shared application. The fixture supplies the delegate as
 * `app` and a virtual `clock`, so delayed work such as loading the first level runs only when a
 * test advances the time. Printed output is captured and compared because it shows the order of
 * the start-up steps. The start beep is the exception to virtual time: its end arrives in real
 * time through the main run loop.
 */
#include "Classes/AppController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/EAGLView.h"
#include "Classes/LaunchImage.h"
#include "Classes/MainWindow.h"
#include "Classes/MirunViewController.h"
#include "Classes/PushAnalyticsClient.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/DeploymentSettings.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/media/AudioSession.h"
#include "Frameworks/ui/ActivityIndicatorView.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/Image.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/ObjectMessageQueue.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "app/host/AppController.h"
#include "app/host/EnqueueObjectMessage.h"
#include "app/host/OverlayView.h"
#include "app/speech/Player.h"
#include "tests/Classes/ShellAppFixture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
using namespace shelltest;
using AppLaunchTest = ShellAppTest;

TEST_F(AppLaunchTest, LaunchStartsTheEngineAndLoadsTheFirstLevelAFifthOfASecondLater)
{
    // This alert text is what the single visible alert must show after the launch.
    const Value push(Dictionary{{"L", ""}, {"aps", Dictionary{{"alert", "hi"}}}});
    calendar::LocalNotification local;
    local.alertBody = "wake up";
    // Both kinds of notification are put in one set of options, so a single launch has to handle
    // each; the counts of one remote and one local notification further down depend on this.
    const Value options(Dictionary{
        {ui::Application::kLaunchOptionsRemoteNotificationKey, push},
        {ui::Application::kLaunchOptionsLocalNotificationKey,
         Value(std::make_shared<calendar::LocalNotificationObject>(local))}});
    // The badge starts at 4 so that the zero checked later proves the launch cleared it.
    ui::Application::shared().setApplicationIconBadgeNumber(4);

    testing::internal::CaptureStdout();
    EXPECT_FALSE(app->applicationDidFinishLaunchingWithOptions(options));
    const std::string bundle = foundation::Bundle::main().bundlePath();
    // The whole output is compared, so the order counts as much as the text: mono, engine, window
    // and context, graphics, device input. An extra or missing line fails too.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "-> applicationDidFinishLaunching()\n[mono " + bundle + "/Data/Managed]\n[engine]\n"
              "[window and context 320x480]\n[graphics]\n[device input]\n");

    media::AudioSession& session = media::AudioSession::sharedInstance();
    EXPECT_EQ(session.category(), media::AudioSession::Category::PlayAndRecord);
    EXPECT_EQ(session.delegate(), app.get());
    EXPECT_NE(AppController::currentModel(), nullptr);
    EXPECT_EQ(ui::Application::shared().registeredRemoteNotificationTypes(), 7);
    // The key is a setting and never recorded; the launch and the payload each count as an opening.
    EXPECT_EQ(PushAnalyticsClient::shared().calls(),
              (std::vector<std::string>{"application quorva-app with key", "app opened", "app opened"}));
    // An assertion that stops the test is needed here, since front() on an empty list is
    // undefined.
    ASSERT_EQ(ui::Application::shared().visibleAlerts().size(), 1u);
    EXPECT_EQ(ui::Application::shared().visibleAlerts().front()->message(), "hi");
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
    location::LocationManager* locations = app->locationManager();
    ASSERT_NE(locations, nullptr);
    EXPECT_EQ(locations->delegate(), app.get());
    EXPECT_EQ(locations->desiredAccuracy(), 100.0);
    EXPECT_EQ(locations->distanceFilter(), location::LocationManager::kDistanceFilterNone);
    EXPECT_EQ(NotificationServicesImpl::GetRemoteNotificationCount(), 1);
    ASSERT_EQ(NotificationServicesImpl::GetLocalNotificationCount(), 1);
    EXPECT_TRUE(ui::Device::currentDevice().isGeneratingDeviceOrientationNotifications());
    EXPECT_EQ(StoreRatingPrompt::shared().calls(), std::vector<std::string>{"launched"});

    // The window: the app's overlay over the GL view, the launch image at the screen's scale above both.
    MainWindow& main = GetMainWindow();
    ASSERT_NE(main.glView, nullptr);
    ASSERT_EQ(main.glView->subviews().size(), 2u);
    // The cast gives null both when there is no overlay and when it is of another type, so the
    // next check covers both cases.
    auto* overlay = dynamic_cast<TestOverlay*>(quorva::AppController::shared().overlayView().get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->nibName(), "UserActionOverlayViewController_iphone");
    EXPECT_EQ(main.glView->subviews().front(), overlay->view());
    EXPECT_EQ(main.glView->subviews().back(), main.launchImage);
    // The settings' default style is negative: no indicator.
    EXPECT_EQ(main.activityIndicator, nullptr);

    // The launch's own output has already been taken, so this capture holds only what the clock's
    // advance prints.
    testing::internal::CaptureStdout();
    // The load is due at 0.2 s. Stopping at 0.19 shows that it does not come early, and the next
    // 0.01 reaches the due time exactly.
    clock->advance(0.19);
    EXPECT_FALSE(PlayerIsFirstLevelLoaded());
    clock->advance(0.01);
    // The first level, then the first of two direct frames registers the accelerometer.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[first level]\n-> force accelerometer registration\n");
    EXPECT_TRUE(PlayerIsFirstLevelLoaded());
    // The picture is 320 wide, so at x = -320 it spans -320 to 0 and lies wholly left of the
    // screen.
    EXPECT_EQ(main.launchImage->frame(), ui::Rect(-320, 0, 320, 480));
}

TEST_F(AppLaunchTest, TheAppsMessagesGoToTheEnginesQueueOnceLaunched)
{
    testing::internal::CaptureStdout();
    app->applicationDidFinishLaunchingWithOptions(Value());
    // The text is dropped, but the call is still needed: GoogleTest allows one capture of standard
    // output at a time, and another starts below.
    testing::internal::GetCapturedStdout();
    // Empties the app's own queue of anything the launch put there, so that the check after the
    // next message speaks for that message alone.
    quorva::takeEnqueuedObjectMessages();
    quorva::EnqueueObjectMessage("Arvie", "animateIdle", nullptr);
    EXPECT_TRUE(quorva::takeEnqueuedObjectMessages().empty());
    // No scene object is called so here: the engine's delivery says so.
    testing::internal::CaptureStdout();
    // The complaint about the missing object proves that the message was in the engine's queue, as
    // delivery has to take it from there to look for its target.
    DeliverQueuedObjectMessages(GetObjectMessageQueue());
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "SendMessage: object Arvie not found!\n");

    // A delegate that goes leaves the messages to the app's own queue again.
    ui::Application::shared().setDelegate(nullptr);
    // The application has let go of the delegate by now, so this reset leaves no reference to it
    // behind there.
    app.reset();
    quorva::EnqueueObjectMessage("Arvie", "animateIdle", nullptr);
    EXPECT_EQ(quorva::takeEnqueuedObjectMessages().size(), 1u);
}

TEST_F(AppLaunchTest, TheSystemVersionDecidesTheFullScreenLayoutAndTheRotationAttempt)
{
    // The last case also guards against comparing versions as text: "10.0" sorts before "3.1" as a
    // string but is the newer system. It is the only one of the three for which atLeast50 must be
    // set.
    const std::pair<const char*, bool> cases[] = {{"2.2", false}, {"3.1", true}, {"10.0", true}};
    for (const auto& [version, fullScreen] : cases)
    {
        ui::DeviceFacts facts = ui::DeviceFacts::phone();
        facts.systemVersion = version;
        // Has to come before startMirun, whose results depend on the version of the current
        // device.
        ui::Device::setCurrent(facts);
        app->startMirun();
        EXPECT_EQ(GetMainViewController()->wantsFullScreenLayout(), fullScreen) << version;
        EXPECT_EQ(GetSystemVersionFlags().atLeast50, std::string(version) == "10.0") << version;
        // Takes down this round's window and context so that the next version starts from nothing.
        DestroyWindowAndContext();
    }
}

TEST_F(AppLaunchTest, ATallPhoneGetsItsOwnOverlayAndTheScreensScale)
{
    ui::DeviceFacts facts = ui::DeviceFacts::tallPhone();
    facts.screenScale = 2.0f;
    ui::Device::setCurrent(facts);
    int orientationNotices = 0;
    // Added before the start and removed straight after it, so only notices posted during
    // startMirun are counted. The callback holds a reference to the local counter and must not
    // outlive this test.
    const auto token = foundation::NotificationCenter::defaultCenter().addObserver(
        ui::Device::kOrientationDidChangeNotification, &ui::Device::currentDevice(),
        [&orientationNotices](const foundation::Notification&) { ++orientationNotices; });
    app->startMirun();
    foundation::NotificationCenter::defaultCenter().removeObserver(token);
    const auto* overlay = dynamic_cast<TestOverlay*>(quorva::AppController::shared().overlayView().get());
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->nibName(), "UserActionOverlayViewController_iphoneFive");
    // The scale of 2 set in the device facts must reach the launch image.
    EXPECT_EQ(GetMainWindow().launchImage->contentScaleFactor(), 2.0f);
    EXPECT_EQ(orientationNotices, 1);
}

TEST_F(AppLaunchTest, DeallocTakesTheWindowAndSurfaceDown)
{
    app->applicationDidFinishLaunchingWithOptions(Value());
    // The view and the renderbuffer are checked while the delegate lives; otherwise the null and
    // zero expected after the reset would prove nothing.
    ASSERT_NE(GetMainGLView(), nullptr);
    EXPECT_NE(GetMainSurface().colorRenderbuffer, 0u);
    ui::Application::shared().setDelegate(nullptr);
    app.reset();
    EXPECT_EQ(GetMainGLView(), nullptr);
    EXPECT_EQ(GetMainSurface().colorRenderbuffer, 0u);
    EXPECT_EQ(media::AudioSession::sharedInstance().delegate(), nullptr);
    // The first level's perform went with the delegate.
    clock->advance(1.0);
    // The clock has moved 1.0 s, well past the 0.2 s after which the level would load, so a call
    // still pending would have run by now.
    EXPECT_FALSE(PlayerIsFirstLevelLoaded());
}

TEST_F(AppLaunchTest, InterruptionsDeactivateAndRestoreTheSession)
{
    media::AudioSession& session = media::AudioSession::sharedInstance();
    // There is no launch in this test, so the delegate is set by hand; without it the session's
    // interruption calls would not reach the app.
    session.setDelegate(app.get());
    foundation::LogCapture log;
    session.beginInterruption();
    EXPECT_FALSE(session.isActive());
    // Moves the category away from PlayAndRecord during the interruption, so that finding it again
    // afterwards shows it was restored and not merely left alone.
    session.setCategory(media::AudioSession::Category::Ambient);
    session.endInterruption();
    EXPECT_TRUE(session.isActive());
    EXPECT_EQ(session.category(), media::AudioSession::Category::PlayAndRecord);
    ASSERT_EQ(log.lines().size(), 2u);
    // Only the fixed parts of the log text are matched, so the number that follows "[Line " may
    // change freely.
    EXPECT_NE(log.lines()[0].find("[Line "), std::string::npos);
    EXPECT_NE(log.lines()[0].find("Audio interruption begin ******** "), std::string::npos);
    EXPECT_NE(log.lines()[1].find("Audio interruption end .........."), std::string::npos);
}

TEST_F(AppLaunchTest, TheNewestFixIsTheAppsLocation)
{
    location::LocationManager manager;
    // Dereferenced without a check, so the text must parse as a location. The two fixes differ in
    // both coordinates, which lets the last line tell the newer from the older.
    const location::Location first = *location::Location::fromText("48.2,16.4");
    const location::Location second = *location::Location::fromText("48.3,16.5");
    app->locationManagerDidUpdateToLocationFromLocation(manager, first, std::nullopt);
    app->locationManagerDidUpdateToLocationFromLocation(manager, second, first);
    EXPECT_EQ(quorva::AppController::shared().currentLocation(), second);
}

// The app's own bundle: the phone's launch picture shows while the start
// beep plays, and the beep's end (in real time, before the first level is
// due) slides the picture away.
TEST_F(AppLaunchTest, TheStartBeepPlaysOverTheLaunchPictureAndItsEndSlidesThePictureAway)
{
    ui::Device::setCurrent(ui::DeviceFacts::phone());
    foundation::LogCapture log;
    testing::internal::CaptureStdout();
    app->startMirun();
    testing::internal::GetCapturedStdout();
    MainWindow& main = GetMainWindow();
    ASSERT_NE(main.launchImage, nullptr);
    ASSERT_NE(main.launchImage->image(), nullptr) << GetLaunchImageName();
    EXPECT_EQ(main.launchImage->image()->size(), (ui::Size{320, 480}));
    ASSERT_NE(app->startSoundPlayer(), nullptr);
    EXPECT_TRUE(app->startSoundPlayer()->isPlaying());
    EXPECT_EQ(main.launchImage->frame(), ui::Rect(0, 0, 320, 480));
    // Waits at most 300 x 10 ms, about 3 s, and stops as soon as the picture has moved. The run
    // loop is turned on each pass so that the end of the sound can be handled on this thread.
    for (int wait = 0; wait < 300 && main.launchImage->frame().minX() == 0; ++wait)
    {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        foundation::RunLoop::main().runOnce();
    }
    // The virtual clock was never advanced, so the level is still not loaded and the slide must
    // have come from the beep's end.
    EXPECT_FALSE(PlayerIsFirstLevelLoaded());
    EXPECT_EQ(main.launchImage->frame(), ui::Rect(-320, 0, 320, 480));
    // The message after << is evaluated only on failure, so front() is not called on an empty
    // list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

// The player is kept for the process: each run has a child process of its own.
TEST(SharedBeep, IsMadeOnceFromTheBundlesStartSound)
{
    // In this style the child runs the test program afresh, so no player made by an earlier test
    // exists in it. Failed expectations in the child reach the parent through its exit status. The
    // sound is copied in only after two failed requests, which shows that a failure is not
    // remembered.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            // A bundle without the sound: no player, one line however often asked.
            quorva::test::TemporaryDirectory bundle;
            foundation::Bundle::setMainBundlePath(bundle.path());
            {
                foundation::LogCapture log;
                EXPECT_EQ(AppController::provideSharedBeepSoundPlayer(), nullptr);
                EXPECT_EQ(AppController::provideSharedBeepSoundPlayer(), nullptr);
                EXPECT_EQ(log.lines().size(), 1u);
            }
            std::filesystem::copy_file(foundation::Bundle::defaultMainBundlePath() + "/end1.mp3",
                                       bundle.file("start1.mp3"));
            const std::shared_ptr<quorva::Player> beep = AppController::provideSharedBeepSoundPlayer();
            EXPECT_NE(beep, nullptr);
            EXPECT_EQ(AppController::provideSharedBeepSoundPlayer(), beep);
            std::exit(testing::Test::HasFailure() ? 1 : 0);
        },
        testing::ExitedWithCode(0), "");
}
} // namespace

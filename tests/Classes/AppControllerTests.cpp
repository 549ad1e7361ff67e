/*
 * Drives an AppController through push payloads, activation changes, registration and pausing,
 * then checks what reached the shared application, the notification services and the player. That
 * state is process-wide, so the fixture resets it around each test and swaps its own build
 * settings in and out. Alerts are copied into plain values so that whole lists can be compared at
 * once. The version flag test at the end needs none of this and runs without the fixture.
 */
#include "Classes/AppController.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/PushAnalyticsClient.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ButtonListView.h"
#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/BuildSettings.h"
#include "Runtime/Misc/Player.h"
#include "app/host/AppController.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using foundation::Dictionary;
using foundation::Value;

struct Shown
{
    std::string title;
    std::string message;
    std::vector<std::string> buttons;
    // Compares title, message and buttons in order, so one EXPECT_EQ on a list also checks how
    // many alerts there are.
    bool operator==(const Shown&) const = default;
};

std::vector<Shown> VisibleAlerts()
{
    std::vector<Shown> shown;
    for (const auto& alert : ui::Application::shared().visibleAlerts())
    {
        Shown entry{alert->title(), alert->message(), {}};
        // Titles are gathered by button index, the same index tapButtonAtIndex takes in the tests.
        for (int i = 0; i < alert->numberOfButtons(); ++i)
            entry.buttons.push_back(alert->buttonTitleAtIndex(i));
        shown.push_back(entry);
    }
    return shown;
}

class AppControllerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::Application::shared().reset();
        PushAnalyticsClient::shared().reset();
        // The current settings are remembered before being replaced, so TearDown can put them
        // back.
        previousBuild = GetGlobalManager(kBuildSettingsSlot);
        SetGlobalManager(kBuildSettingsSlot, build);
        SetAppPaused(false);
    }
    void TearDown() override
    {
        // Some tests end with the player paused, and the pause state would carry over into the
        // next one.
        SetPlayerPause(kPlayerRunning);
        SetAppPaused(false);
        // The earlier settings return to the slot before the fixture's object is destroyed, so the
        // slot never points at a dead object.
        SetGlobalManager(kBuildSettingsSlot, previousBuild);
        DestroyObjectLocked(build);
        NotificationServicesImpl::ClearRemoteNotifications();
        NotificationServicesImpl::ClearLocalNotifications();
        ui::Application::shared().reset();
    }

    AppController app;
    // Made together with the fixture, before SetUp puts it in the slot; the fixture owns it until
    // TearDown destroys it.
    BuildSettings* build = NewTestObject<BuildSettings>();
    Object* previousBuild = nullptr;
};

TEST_F(AppControllerTest, ASystemAlertIsShownAgainWhenTheAppBecomesActive)
{
    // With an empty L the alert comes from the aps text and has a blank title and a single button.
    const Value payload(Dictionary{{"L", ""}, {"aps", Dictionary{{"alert", "hi"}}}});
    app.didReceiveRemoteNotification(payload);
    EXPECT_EQ(VisibleAlerts(), (std::vector<Shown>{{"", "hi", {"Ok"}}}));
    EXPECT_EQ(NotificationServicesImpl::GetRemoteNotificationCount(), 1);

    // No button was tapped, so the payload is still held and becoming active raises a second alert
    // beside the first.
    app.applicationDidBecomeActive();
    EXPECT_EQ(VisibleAlerts().size(), 2u);
}

TEST_F(AppControllerTest, TheAppsOwnPayloadShowsItsTitleAndButtons)
{
    // H holds only whitespace, so the title falls back to "Alert". A is 1, which gives the Cancel
    // and View pair, and badge sets the icon number.
    app.didReceiveRemoteNotification(
        Value(Dictionary{{"L", "https://example.org/x"}, {"H", " \n"}, {"D", "Read"}, {"A", 1}, {"badge", 3}}));
    EXPECT_EQ(VisibleAlerts(), (std::vector<Shown>{{"Alert", "Read", {"Cancel", "View"}}}));
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 3);

    // Index 1 is View, which opens the address in L. Tapping also clears the held payload and
    // leaves the badge at -1.
    ui::Application::shared().visibleAlerts().front()->tapButtonAtIndex(1);
    EXPECT_EQ(ui::Application::shared().openedURLs(), std::vector<std::string>{"https://example.org/x"});
    EXPECT_TRUE(app.pushNotificationUserInfo().isNull());
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), -1);
}

TEST_F(AppControllerTest, AnyButtonClearsThePayloadAndOtherKindsGetOk)
{
    // Neither 0 nor 7 is the View kind, so both give a lone Ok button, which clears the payload
    // but opens nothing. The reset on each turn keeps the first kind's alert out of the second's
    // checks.
    for (int kind : {0, 7})
    {
        ui::Application::shared().reset();
        app.didReceiveRemoteNotification(Value(Dictionary{{"L", "u"}, {"H", "News"}, {"D", "m"}, {"A", kind}}));
        EXPECT_EQ(VisibleAlerts(), (std::vector<Shown>{{"News", "m", {"Ok"}}})) << kind;
        ui::Application::shared().visibleAlerts().front()->tapButtonAtIndex(0);
        EXPECT_TRUE(app.pushNotificationUserInfo().isNull());
        EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), -1);
        EXPECT_TRUE(ui::Application::shared().openedURLs().empty());
    }
}

TEST_F(AppControllerTest, APresentedLocalNotificationIsReceivedForScripts)
{
    // The application does not own the fixture's controller.
    const auto unowned = std::shared_ptr<ui::ApplicationDelegate>(&app, [](ui::ApplicationDelegate*) {});
    ui::Application::shared().setDelegate(unowned);
    LocalNotificationImpl record = LocalNotificationImpl::Create();
    record.SetAlertBody("now");
    NotificationServicesImpl::PresentLocalNotificationNow(record);
    ASSERT_EQ(NotificationServicesImpl::GetLocalNotificationCount(), 1);
    EXPECT_STREQ(NotificationServicesImpl::GetLocalNotification(0)->GetAlertBody(), "now");
}

TEST_F(AppControllerTest, TheRegistrationOutcomeIsKeptForScripts)
{
    const auto clock = std::make_shared<foundation::VirtualClock>();
    // The registration outcome is delivered through the main loop, so the test installs a loop
    // whose clock it can move by hand.
    const auto previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(clock));
    const auto unowned = std::shared_ptr<ui::ApplicationDelegate>(&app, [](ui::ApplicationDelegate*) {});
    ui::Application::shared().setDelegate(unowned);

    ui::Application::shared().setRemoteRegistrationOutcome(ui::Application::RemoteRegistrationError{});
    NotificationServicesImpl::RegisterForRemoteNotificationTypes(7);
    // Still null straight after the call: the outcome arrives only once the clock moves.
    EXPECT_EQ(NotificationServicesImpl::GetRegistrationError(), nullptr);
    clock->advance(1);
    EXPECT_STREQ(NotificationServicesImpl::GetRegistrationError(), "unknown error");

    // A later success stores the three token bytes and clears the error left by the first attempt.
    ui::Application::shared().setRemoteRegistrationOutcome(foundation::Data{1, 2, 3});
    NotificationServicesImpl::RegisterForRemoteNotificationTypes(7);
    clock->advance(1);
    EXPECT_EQ(NotificationServicesImpl::GetDeviceTokenLength(), 3);
    EXPECT_EQ(NotificationServicesImpl::GetRegistrationError(), nullptr);

    NotificationServicesImpl::UnregisterForRemoteNotifications();
    // Puts the earlier loop back so that later tests do not run on this test's clock. The checks
    // above are EXPECT, which carry on after a failure, so this line is still reached.
    foundation::RunLoop::setMain(previousLoop);
}

TEST_F(AppControllerTest, BecomingActiveWithoutAPayloadClearsTheBadge)
{
    ui::Application::shared().setApplicationIconBadgeNumber(5);
    // With no payload held, the badge goes from 5 to 0, unlike the -1 left by tapping a button.
    app.applicationDidBecomeActive();
    EXPECT_TRUE(VisibleAlerts().empty());
    EXPECT_EQ(ui::Application::shared().applicationIconBadgeNumber(), 0);
}

TEST_F(AppControllerTest, BadlyTypedPayloadsShowNothingAndLogOnce)
{
    // Each payload has a wrong type in a different place: L, aps, the alert inside aps, D, A, and
    // finally the payload itself.
    const Value payloads[] = {
        Value(Dictionary{{"L", 5}}),
        Value(Dictionary{{"aps", "hi"}}),
        Value(Dictionary{{"aps", Dictionary{{"alert", 3}}}}),
        Value(Dictionary{{"L", "u"}, {"D", Dictionary{}}}),
        Value(Dictionary{{"L", "u"}, {"D", "m"}, {"A", Dictionary{}}}),
        Value("not a dictionary"),
    };
    for (const Value& payload : payloads)
    {
        // A new capture on each turn means the count below covers one payload only.
        foundation::LogCapture log;
        app.setPushNotificationUserInfo(payload);
        app.handlePushNotification(payload);
        EXPECT_TRUE(VisibleAlerts().empty());
        int exceptions = 0;
        for (const std::string& line : log.lines())
            exceptions += line.find("Exception : ") != std::string::npos ? 1 : 0;
        EXPECT_EQ(exceptions, 1);
    }
}

TEST_F(AppControllerTest, ResigningPausesAndBecomingActiveResumes)
{
    // Capturing starts before the call, and the whole output is compared, so any additional line
    // printed while resigning would fail the test.
    testing::internal::CaptureStdout();
    app.applicationWillResignActive();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "-> applicationWillResignActive()\n");
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);
    EXPECT_TRUE(app.isAppPaused());

    app.applicationDidBecomeActive();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_FALSE(app.isAppPaused());

    // An overlay's pause is not undone by becoming active without a resign.
    app.pauseMirun(true);
    // The earlier resign was already undone, so this activation has nothing to resume and the
    // pause requested directly stays.
    app.applicationDidBecomeActive();
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);
}

TEST_F(AppControllerTest, TheAppsPauseSwitchPausesTheEngine)
{
    // Links the app's shared controller to this one, so that its pauseMirun reaches the engine.
    // The pause does not count as a resign, which is why isAppPaused stays false.
    app.connectAppPauseSwitch();
    quorva::AppController::shared().pauseMirun(true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);
    EXPECT_FALSE(app.isAppPaused());
    quorva::AppController::shared().pauseMirun(false);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    // The shared controller is not part of the fixture, so the hook is removed here and does not
    // stay behind for later tests.
    quorva::AppController::shared().setPauseHook(nullptr);
}

TEST(SystemVersion, FlagsCompareVersionsAsNumbers)
{
    // The expected flags stand for at least 3.0, 3.1, 4.3 and 5.0 in that order, so "3.1" meets
    // the first two. "10.0" is the telling case: compared as text it would sort before "3.0" and
    // fail all four.
    const std::pair<std::string, std::vector<bool>> cases[] = {
        {"5.1", {true, true, true, true}},
        {"3.1", {true, true, false, false}},
        {"10.0", {true, true, true, true}},
        {"2.2", {false, false, false, false}},
    };
    for (const auto& [version, expected] : cases)
    {
        const SystemVersionFlags flags = SystemVersionFlags::For(version);
        EXPECT_EQ((std::vector<bool>{flags.atLeast30, flags.atLeast31, flags.atLeast43, flags.atLeast50}), expected)
            << version;
    }
}
} // namespace

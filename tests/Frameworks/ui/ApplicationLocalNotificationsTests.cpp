// Local notifications on a virtual clock: scheduling order, firing into the
// delegate, cancelling and presenting at once.

#include "Frameworks/ui/ApplicationDelegate.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace ui::test {
namespace {

// Writes each callback down as text, with local notifications and registration outcomes in
// separate lists, so tests can compare content and order directly.
class RecordingDelegate final : public ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(const foundation::Value&) override { return true; }
    void applicationDidReceiveLocalNotification(const LocalNotification& notification) override
    {
        // A notification without a body is recorded as an empty string, so its delivery still
        // shows.
        received.push_back(notification.alertBody.value_or(""));
    }
    void applicationDidRegisterForRemoteNotifications(const foundation::Data& token) override
    {
        // Only the length is kept: a token of 32 bytes reads "token of 32".
        registration.push_back("token of " + std::to_string(token.size()));
    }
    void applicationDidFailToRegisterForRemoteNotifications(const std::optional<std::string>& description) override
    {
        // "(none)" keeps a missing description apart from an empty one.
        registration.push_back("error " + description.value_or("(none)"));
    }
    std::vector<std::string> received;
    std::vector<std::string> registration;
};

class ApplicationLocalNotificationsTest : public UiTest {
protected:
    void SetUp() override
    {
        UiTest::SetUp();
        // The fixture keeps its own shared pointer, so tests can read the lists after the
        // application has called the delegate.
        Application::shared().setDelegate(delegate_);
    }

    // The fire date is fixed when this is called: the seconds count from that moment, not from the
    // later scheduling.
    static LocalNotification dueIn(double seconds, std::string body)
    {
        LocalNotification notification;
        notification.fireDate = foundation::Date::now().dateByAddingTimeInterval(seconds);
        notification.alertBody = std::move(body);
        return notification;
    }

    std::shared_ptr<RecordingDelegate> delegate_ = std::make_shared<RecordingDelegate>();
};

TEST_F(ApplicationLocalNotificationsTest, ScheduledOnesWaitInOrderAndFireIntoTheDelegate)
{
    Application& application = Application::shared();
    application.scheduleLocalNotification(dueIn(60, "later"));
    application.scheduleLocalNotification(dueIn(10, "sooner"));
    // It is neither listed, so the size below stays 2, nor delivered, which would show as an empty
    // string in received.
    application.scheduleLocalNotification(LocalNotification{});  // no fire date

    const auto scheduled = application.scheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    // The list keeps the order of scheduling, not of firing: the one due at 60 stays ahead of the
    // one due at 10.
    EXPECT_EQ(scheduled[0].alertBody, "later");
    EXPECT_EQ(scheduled[1].alertBody, "sooner");

    // At 30 only the notification due at 10 has come up, and having fired it leaves the list.
    clock_->advance(30);
    EXPECT_EQ(delegate_->received, std::vector<std::string>{"sooner"});
    ASSERT_EQ(application.scheduledLocalNotifications().size(), 1u);
    // The clock now stands at 90, past the remaining fire date of 60.
    clock_->advance(60);
    EXPECT_EQ(delegate_->received, (std::vector<std::string>{"sooner", "later"}));
    EXPECT_TRUE(application.scheduledLocalNotifications().empty());
}

TEST_F(ApplicationLocalNotificationsTest, CancelledOnesNeverFire)
{
    Application& application = Application::shared();
    const LocalNotification first = dueIn(10, "first");
    application.scheduleLocalNotification(first);
    application.scheduleLocalNotification(dueIn(10, "second"));
    // The same notification is scheduled twice, on either side of "second". One cancel must take
    // out both copies and leave a single entry. "second" is also due after 10 seconds, so matching
    // by fire date alone would not do.
    application.scheduleLocalNotification(first);

    application.cancelLocalNotification(first);
    ASSERT_EQ(application.scheduledLocalNotifications().size(), 1u);
    clock_->advance(20);
    EXPECT_EQ(delegate_->received, std::vector<std::string>{"second"});

    application.scheduleLocalNotification(dueIn(10, "third"));
    // Cancelled before its 10 seconds are up, so advancing by 20 adds nothing to received.
    application.cancelAllLocalNotifications();
    clock_->advance(20);
    EXPECT_EQ(delegate_->received, std::vector<std::string>{"second"});
}

TEST_F(ApplicationLocalNotificationsTest, PresentingReachesTheDelegateAtOnce)
{
    // The fire date 1000 seconds ahead is ignored: the delegate hears of it without the clock
    // moving, and nothing is added to the scheduled list.
    Application::shared().presentLocalNotificationNow(dueIn(1000, "now"));
    EXPECT_EQ(delegate_->received, std::vector<std::string>{"now"});
    EXPECT_TRUE(Application::shared().scheduledLocalNotifications().empty());
}

TEST_F(ApplicationLocalNotificationsTest, TheScheduledListCanBeSwitchedOff)
{
    Application& application = Application::shared();
    EXPECT_TRUE(application.respondsToSelector("scheduledLocalNotifications"));
    EXPECT_FALSE(application.respondsToSelector("somethingElse"));
    // Changes what respondsToSelector answers, so code that asks before using the list can be
    // taken down its other path.
    application.setRespondsToScheduledLocalNotifications(false);
    EXPECT_FALSE(application.respondsToSelector("scheduledLocalNotifications"));
}

TEST_F(ApplicationLocalNotificationsTest, TheRegistrationOutcomeArrivesOnTheNextTurn)
{
    Application& application = Application::shared();
    // No outcome has been set yet, so neither callback comes, even after the clock has moved.
    application.registerForRemoteNotificationTypes(7);
    clock_->advance(1);
    EXPECT_TRUE(delegate_->registration.empty());

    // A token, an error with a description and an error without one, which covers both callbacks
    // and the missing text.
    const Application::RemoteRegistrationOutcome outcomes[] = {
        foundation::Data(32, 1), Application::RemoteRegistrationError{"no network"},
        Application::RemoteRegistrationError{}};
    for (const auto& outcome : outcomes) {
        // The outcome is taken at the moment of registering. Each pass overwrites the one before
        // while the clock stands still, yet all three arrive later, in the order of the calls.
        application.setRemoteRegistrationOutcome(outcome);
        application.registerForRemoteNotificationTypes(7);
    }
    EXPECT_TRUE(delegate_->registration.empty());
    clock_->advance(1);
    EXPECT_EQ(delegate_->registration,
              (std::vector<std::string>{"token of 32", "error no network", "error (none)"}));
    // The types passed in stay enabled although the last two outcomes were errors; only
    // unregistering sets them back to 0.
    EXPECT_EQ(application.enabledRemoteNotificationTypes(), 7);
    application.unregisterForRemoteNotifications();
    EXPECT_EQ(application.enabledRemoteNotificationTypes(), 0);
}

}  // namespace
}  // namespace ui::test

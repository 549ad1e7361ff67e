/*
 * Checks the player's own store of notifications and registration results directly, without the
 * engine's hooks. The player's callbacks put copies into NotificationServicesImpl, and its getters
 * return them by index or give null when there is nothing to return. The store is static and
 * outlives a test, so the fixture clears the lists, the registration and the shared application
 * each time.
 */
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"

#include "Frameworks/ui/Application.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
class PlayerNotificationsTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        NotificationServicesImpl::ClearRemoteNotifications();
        NotificationServicesImpl::ClearLocalNotifications();
        NotificationServicesImpl::UnregisterForRemoteNotifications();
        ui::Application::shared().reset();
    }
};

// Gives the alert body as a std::string, so that EXPECT_EQ compares the text itself.
std::string AlertOf(const RemoteNotificationImpl& record)
{
    return record.GetAlertBody();
}

TEST_F(PlayerNotificationsTest, RemoteNotificationsAreKeptOldestFirstUntilCleared)
{
    foundation::Value payload(foundation::Dictionary{{"aps", foundation::Dictionary{{"alert", "first"}}}});
    PlayerDidReceiveRemoteNotification(payload);
    PlayerDidReceiveRemoteNotification(foundation::Dictionary{{"aps", foundation::Dictionary{{"alert", "second"}}}});
    // Changing the caller's variable after the call must not reach the stored record, which still
    // reads "first" below.
    payload = foundation::Value("changed after arrival");

    ASSERT_EQ(NotificationServicesImpl::GetRemoteNotificationCount(), 2);
    EXPECT_EQ(AlertOf(*NotificationServicesImpl::GetRemoteNotification(0)), "first");
    EXPECT_EQ(AlertOf(*NotificationServicesImpl::GetRemoteNotification(1)), "second");
    // With two records the valid indices are 0 and 1; the count itself and negative numbers give
    // null instead of reading outside the list.
    EXPECT_EQ(NotificationServicesImpl::GetRemoteNotification(2), nullptr);
    EXPECT_EQ(NotificationServicesImpl::GetRemoteNotification(-1), nullptr);

    NotificationServicesImpl::ClearRemoteNotifications();
    EXPECT_EQ(NotificationServicesImpl::GetRemoteNotificationCount(), 0);
}

TEST_F(PlayerNotificationsTest, LocalNotificationsAreCopiesOfWhatFired)
{
    calendar::LocalNotification fired;
    fired.alertBody = "Wake up";
    PlayerDidReceiveLocalNotification(fired);
    // Changed only after delivery, so a store that merely pointed at the caller's object would
    // show the new text.
    fired.alertBody = "changed";

    ASSERT_EQ(NotificationServicesImpl::GetLocalNotificationCount(), 1);
    // What is returned stays usable after the list is cleared, as the last line of this test
    // checks.
    auto copy = NotificationServicesImpl::GetLocalNotification(0);
    EXPECT_STREQ(copy->GetAlertBody(), "Wake up");
    EXPECT_EQ(NotificationServicesImpl::GetLocalNotification(1), nullptr);
    NotificationServicesImpl::ClearLocalNotifications();
    EXPECT_EQ(NotificationServicesImpl::GetLocalNotificationCount(), 0);
    EXPECT_STREQ(copy->GetAlertBody(), "Wake up");
}

TEST_F(PlayerNotificationsTest, RegistrationResultsAreKeptForScripts)
{
    PlayerDidRegisterForRemoteNotifications(foundation::Data{0xAB, 0xCD});
    EXPECT_EQ(NotificationServicesImpl::GetDeviceToken(), (foundation::Data{0xAB, 0xCD}));
    PlayerDidFailToRegisterForRemoteNotifications("no network");
    EXPECT_STREQ(NotificationServicesImpl::GetRegistrationError(), "no network");
    // A failure reported without a text is stored as "unknown error", so scripts can still tell
    // that registration failed.
    PlayerDidFailToRegisterForRemoteNotifications("");
    EXPECT_STREQ(NotificationServicesImpl::GetRegistrationError(), "unknown error");
}

TEST_F(PlayerNotificationsTest, TokenBytesAndErrorTextAreNullWhenAbsent)
{
    const foundation::Data token(32, 0x5A);
    NotificationServicesImpl::SetDeviceToken(token);
    // The length is checked with an assertion because the next step reads 32 bytes from the
    // pointer, and a shorter token would make it read past the end.
    ASSERT_EQ(NotificationServicesImpl::GetDeviceTokenLength(), 32);
    EXPECT_EQ(foundation::Data(NotificationServicesImpl::GetDeviceTokenBytes(),
                               NotificationServicesImpl::GetDeviceTokenBytes() + 32),
              token);

    // An empty token counts as no token: the length is 0 and the pointer null, so callers must
    // check before reading.
    NotificationServicesImpl::SetDeviceToken({});
    EXPECT_EQ(NotificationServicesImpl::GetDeviceTokenLength(), 0);
    EXPECT_EQ(NotificationServicesImpl::GetDeviceTokenBytes(), nullptr);
}
TEST_F(PlayerNotificationsTest, RegisteringForgetsTheEarlierOutcomeAndRecordsTheMask)
{
    // An earlier token and error are put in place first, so that their absence after registering
    // shows they were cleared. The mask 7 is kept exactly as passed.
    NotificationServicesImpl::SetDeviceToken({1, 2});
    NotificationServicesImpl::SetRegistrationError("no network");
    NotificationServicesImpl::RegisterForRemoteNotificationTypes(7);
    EXPECT_EQ(NotificationServicesImpl::GetEnabledRemoteNotificationTypes(), 7);
    EXPECT_EQ(NotificationServicesImpl::GetDeviceTokenBytes(), nullptr);
    EXPECT_EQ(NotificationServicesImpl::GetRegistrationError(), nullptr);

    // Registering has just cleared both results, so they are set again to give unregistering
    // something to remove. It also puts the mask back to 0.
    NotificationServicesImpl::SetDeviceToken({1, 2});
    NotificationServicesImpl::SetRegistrationError("");
    NotificationServicesImpl::UnregisterForRemoteNotifications();
    EXPECT_EQ(NotificationServicesImpl::GetEnabledRemoteNotificationTypes(), 0);
    EXPECT_EQ(NotificationServicesImpl::GetDeviceTokenBytes(), nullptr);
    EXPECT_EQ(NotificationServicesImpl::GetRegistrationError(), nullptr);
}
} // namespace

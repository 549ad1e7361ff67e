/*
 * Works the notification hooks the way the engine's bindings do, through records known only as
 * void pointers. A record is created or copied by a hook, read and changed field by field, and
 * destroyed by the caller. Remote notifications and registration results enter through the
 * player's callbacks, while scheduled local ones are handed over through the hooks. Lists,
 * registration and the shared application outlive a test, so the fixture empties them all before
 * it uninstalls the hooks.
 */
#include "PlatformDependent/iPhonePlayer/PlayerNotificationHooks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/LocalNotification.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"
#include "Runtime/Misc/NotificationHooks.h"

namespace
{
// What the engine's notification bindings reach in the player: the received
// lists, the registration and the records of both kinds.
class PlayerNotificationHooksTest : public ::testing::Test
{
protected:
    void SetUp() override { InstallPlayerNotificationHooks(); }
    void TearDown() override
    {
        NotificationServicesImpl::ClearRemoteNotifications();
        NotificationServicesImpl::ClearLocalNotifications();
        // Unregistering also drops the device token and the registration error, so neither shows
        // up in the next test.
        NotificationServicesImpl::UnregisterForRemoteNotifications();
        ui::Application::shared().reset();
        UninstallPlayerNotificationHooks();
    }
    static NotificationHooks& Hooks() { return InstalledHooks<NotificationHooks>::Get(); }
};

TEST_F(PlayerNotificationHooksTest, RemoteRecordsReadThePayloadsAps)
{
    using foundation::Dictionary;
    struct Case
    {
        const char* name;
        foundation::Value aps;
        std::string body;
        bool hasAction;
    };
    // A notification has an action unless its alert dictionary sets show-view to false; a plain
    // text or a missing alert counts as having one. A missing alert reads as an empty body.
    const Case cases[] = {
        {"alert as text", Dictionary {{"alert", "Hi"}}, "Hi", true},
        {"alert as dictionary", Dictionary {{"alert", Dictionary {{"body", "Yo"}, {"show-view", false}}}}, "Yo",
         false},
        {"no alert", Dictionary {{"badge", 2}}, "", true},
    };
    for (const Case& c : cases)
        PlayerDidReceiveRemoteNotification(Dictionary {{"aps", c.aps}});
    // Stops the test on a wrong count, because the loop below uses each index for both the records
    // and the cases.
    ASSERT_EQ(Hooks().GetRemoteNotificationCount(), 3);
    for (int i = 0; i < 3; ++i)
    {
        // Each call makes a record that the caller must destroy. The list keeps its own entry,
        // which is why index 2 can be copied again after the loop.
        void* record = Hooks().CopyReceivedRemoteNotification(i);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(Hooks().GetRemoteAlertBody(record), cases[i].body) << cases[i].name;
        EXPECT_EQ(Hooks().GetRemoteHasAction(record), cases[i].hasAction) << cases[i].name;
        // User info is made from the keys beside aps; with none it is null, not an empty
        // dictionary.
        EXPECT_EQ(Hooks().GetRemoteUserInfo(record), nullptr) << "nothing besides aps";
        Hooks().DestroyRemoteNotification(record);
    }
    void* badged = Hooks().CopyReceivedRemoteNotification(2);
    EXPECT_EQ(Hooks().GetRemoteBadgeNumber(badged), 2);
    Hooks().DestroyRemoteNotification(badged);
    // Three notifications have indices 0 to 2, so 3 is the first that gives null.
    EXPECT_EQ(Hooks().CopyReceivedRemoteNotification(3), nullptr);
    Hooks().ClearRemoteNotifications();
    EXPECT_EQ(Hooks().GetRemoteNotificationCount(), 0);
}

// Each text reads its own field of the platform notification, whole; an
// empty text is a text, and a record without a notification reads none.
TEST_F(PlayerNotificationHooksTest, EachLocalTextReadsItsOwnField)
{
    const struct
    {
        LocalNotificationText text;
        std::string value;
    } texts[] = {
        {LocalNotificationText::kAlertBody, "Body"},
        {LocalNotificationText::kAlertAction, "Action"},
        {LocalNotificationText::kAlertLaunchImage, "Launch.png"},
        {LocalNotificationText::kSoundName, "Bell.caf"},
        {LocalNotificationText::kTimeZone, "Europe/Paris"},
    };
    void* record = Hooks().CreateLocalNotification();
    // All five are written before any is read, so two texts sharing one field would show up as an
    // overwritten value.
    for (const auto& each : texts)
        Hooks().SetLocalText(record, each.text, each.value);
    for (const auto& each : texts)
    {
        const LocalTextView read = Hooks().GetLocalText(record, each.text);
        ASSERT_TRUE(read) << each.value;
        EXPECT_EQ(*read, each.value);
    }
    Hooks().SetLocalText(record, LocalNotificationText::kSoundName, "");
    const LocalTextView empty = Hooks().GetLocalText(record, LocalNotificationText::kSoundName);
    ASSERT_TRUE(empty);
    EXPECT_EQ((*empty).size(), 0u);
    Hooks().DestroyLocalNotification(record);

    // Without the class name the hook still returns a record, but one with no platform
    // notification behind it. The name is registered again at once, since the lookup is shared and
    // later records need it.
    foundation::removeClassName(ui::kLocalNotificationClassName);
    void* hollow = Hooks().CreateLocalNotification();
    foundation::registerClassName(ui::kLocalNotificationClassName);
    for (const auto& each : texts)
        EXPECT_FALSE(Hooks().GetLocalText(hollow, each.text)) << each.value;
    Hooks().DestroyLocalNotification(hollow);
}

TEST_F(PlayerNotificationHooksTest, LocalRecordsKeepTheirFields)
{
    void* record = Hooks().CreateLocalNotification();
    ASSERT_NE(record, nullptr);
    EXPECT_FALSE(Hooks().GetLocalText(record, LocalNotificationText::kAlertBody));
    Hooks().SetLocalText(record, LocalNotificationText::kAlertBody, "Wake");
    EXPECT_EQ(*Hooks().GetLocalText(record, LocalNotificationText::kAlertBody), "Wake");
    // Passing nullopt removes the text, so it reads as absent again; an empty string would be kept
    // as a text of length 0.
    Hooks().SetLocalText(record, LocalNotificationText::kAlertBody, std::nullopt);
    EXPECT_FALSE(Hooks().GetLocalText(record, LocalNotificationText::kAlertBody));

    Hooks().SetFireDate(record, 1e8);
    // 1e8 is a whole number that a double holds exactly, so a plain comparison is enough.
    EXPECT_EQ(Hooks().GetFireDate(record), 1e8);
    Hooks().SetRepeatCalendar(record, 6);
    // 11 is ignored rather than clamped or reset, so the 6 set just before remains.
    Hooks().SetRepeatCalendar(record, 11);
    EXPECT_EQ(Hooks().GetRepeatCalendar(record), 6) << "an index past the table changes nothing";
    Hooks().SetBadgeNumber(record, 3);

    Hooks().ScheduleLocalNotification(record);
    // Each returned pointer is a new record that the caller owns and must destroy, separate from
    // the one that was scheduled.
    const std::vector<void*> scheduled = Hooks().CopyScheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 1u);
    EXPECT_NE(scheduled[0], record) << "a record of its own";
    EXPECT_EQ(Hooks().GetBadgeNumber(scheduled[0]), 3);
    Hooks().CancelAllLocalNotifications();
    EXPECT_TRUE(Hooks().CopyScheduledLocalNotifications().empty());
    // Cancelling empties the application's schedule but does not free this copy, so both records
    // are destroyed here.
    Hooks().DestroyLocalNotification(scheduled[0]);
    Hooks().DestroyLocalNotification(record);
    EXPECT_FALSE(Hooks().GetDefaultSoundName().empty());
}

TEST_F(PlayerNotificationHooksTest, RegistrationForgetsTheTokenAndErrorUntilNewOnesArrive)
{
    PlayerDidRegisterForRemoteNotifications(foundation::Data {1, 2, 3});
    // A failure does not drop the token received earlier: both results are kept side by side until
    // the next registration.
    PlayerDidFailToRegisterForRemoteNotifications("denied");
    EXPECT_EQ(Hooks().GetDeviceToken(), (std::vector<std::uint8_t> {1, 2, 3}));
    EXPECT_EQ(Hooks().GetRegistrationError(), "denied");
    // Registering clears both at once, so scripts cannot take an old result for the answer to the
    // new request. A later token fills its place again.
    Hooks().RegisterForRemoteNotificationTypes(7);
    EXPECT_EQ(Hooks().GetDeviceToken(), std::nullopt);
    EXPECT_EQ(Hooks().GetRegistrationError(), std::nullopt);
    PlayerDidRegisterForRemoteNotifications(foundation::Data {9});
    EXPECT_EQ(Hooks().GetDeviceToken(), (std::vector<std::uint8_t> {9}));
}
} // namespace

/*
 * Exercises the local notification record and the services that schedule such records with the
 * shared application. The record tests read fields back, limit the calendars to those of an older
 * system, and look at copies, destroyed records and records created while the notification class
 * is absent. The service tests run on a virtual clock behind the main run loop, so time moves only
 * when a test moves it. Both the application and the main loop are shared by the process, so the
 * fixture resets the one and restores the other.
 */
#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"
#include "Frameworks/ui/Application.h"
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
TEST(LocalNotificationImplTest, FieldsReadBackWhatWasSet)
{
    LocalNotificationImpl record = LocalNotificationImpl::Create();
    ASSERT_NE(record.GetNotification(), nullptr);
    EXPECT_EQ(record.GetFireDate(), 0);
    EXPECT_EQ(record.GetRepeatCalendar(), 0);
    EXPECT_TRUE(record.GetHasAction());

    // Fire dates are seconds from a reference point, so negative and fractional ones are valid and
    // must survive the conversion to a date and back.
    for (double seconds : {1e8, -3.5})
    {
        record.SetFireDate(seconds);
        EXPECT_DOUBLE_EQ(record.GetFireDate(), seconds);
    }

    record.SetTimeZone("Europe/Paris");
    EXPECT_STREQ(record.GetTimeZone(), "Europe/Paris");
    // An unknown zone name clears the zone set before it; it does not leave the old one in place.
    record.SetTimeZone("Nowhere/Land");
    EXPECT_EQ(record.GetTimeZone(), nullptr);
    // A valid zone is set again first, so that the null read afterwards can only come from passing
    // null.
    record.SetTimeZone("Europe/Paris");
    record.SetTimeZone(nullptr);
    EXPECT_EQ(record.GetTimeZone(), nullptr);

    record.SetRepeatInterval(16);
    EXPECT_EQ(record.GetRepeatInterval(), 16);

    record.SetRepeatCalendar(3);
    EXPECT_EQ(record.GetRepeatCalendar(), 3);
    // Both numbers lie outside the calendar table, which runs from 0 to 10. Unlike a bad time
    // zone, a bad calendar is ignored and the 3 stays.
    record.SetRepeatCalendar(11);
    record.SetRepeatCalendar(-1);
    EXPECT_EQ(record.GetRepeatCalendar(), 3);

    using Setter = void (LocalNotificationImpl::*)(const char*);
    using Getter = const char* (LocalNotificationImpl::*)() const;
    // Pairs of member pointers put the four text fields through the same checks: a text reads
    // back, and null clears it to null and not to an empty string.
    const std::pair<Setter, Getter> texts[] = {
        {&LocalNotificationImpl::SetAlertBody, &LocalNotificationImpl::GetAlertBody},
        {&LocalNotificationImpl::SetAlertAction, &LocalNotificationImpl::GetAlertAction},
        {&LocalNotificationImpl::SetAlertLaunchImage, &LocalNotificationImpl::GetAlertLaunchImage},
        {&LocalNotificationImpl::SetSoundName, &LocalNotificationImpl::GetSoundName},
    };
    for (const auto& [set, get] : texts)
    {
        (record.*set)("text");
        EXPECT_STREQ((record.*get)(), "text");
        (record.*set)(nullptr);
        EXPECT_EQ((record.*get)(), nullptr);
    }

    record.SetHasAction(false);
    EXPECT_FALSE(record.GetHasAction());
    record.SetApplicationIconBadgeNumber(-2);
    // Negative badge numbers are kept as given, not clamped to 0.
    EXPECT_EQ(record.GetApplicationIconBadgeNumber(), -2);
    EXPECT_STREQ(LocalNotificationImpl::GetDefaultSoundName(), "UILocalNotificationDefaultSoundName");
}

TEST(LocalNotificationImplTest, CalendarsMissingOnTheSystemChangeNothing)
{
    // Version 3.2 lacks the calendars from 7 up. Setting 7 therefore leaves the initial 0, while
    // 6, the last one it has, is accepted.
    const NotificationCalendarTable older("3.2");
    LocalNotificationImpl record = LocalNotificationImpl::Create();
    record.SetRepeatCalendar(7, older);
    EXPECT_EQ(record.GetRepeatCalendar(older), 0);
    record.SetRepeatCalendar(6, older);
    EXPECT_EQ(record.GetRepeatCalendar(older), 6);
}

TEST(LocalNotificationImplTest, CopiesAndDestroyedRecordsStandAlone)
{
    LocalNotificationImpl original = LocalNotificationImpl::Create();
    original.SetAlertBody("first");
    const LocalNotificationImpl copy = LocalNotificationImpl::Copy(original);
    // Changing the original after the copy shows that the two do not share one notification.
    original.SetAlertBody("changed");
    EXPECT_STREQ(copy.GetAlertBody(), "first");
    original.Destroy();
    EXPECT_EQ(original.GetAlertBody(), nullptr);
    EXPECT_STREQ(copy.GetAlertBody(), "first");
}

TEST(LocalNotificationImplTest, WithoutTheClassNothingIsHeld)
{
    // Create needs the class name to be registered. The name is put back right after, so the
    // setters below run with the class present, and it is the record's missing notification that
    // makes them do nothing.
    foundation::removeClassName(ui::kLocalNotificationClassName);
    LocalNotificationImpl record = LocalNotificationImpl::Create();
    foundation::registerClassName(ui::kLocalNotificationClassName);

    EXPECT_EQ(record.GetNotification(), nullptr);
    record.SetFireDate(10);
    record.SetAlertBody("x");
    record.SetHasAction(true);
    record.SetApplicationIconBadgeNumber(4);
    record.SetRepeatCalendar(3);
    EXPECT_EQ(record.GetFireDate(), 0);
    EXPECT_EQ(record.GetAlertBody(), nullptr);
    EXPECT_EQ(record.GetTimeZone(), nullptr);
    // A record with a notification starts out with true here; without one the getter gives false,
    // even after SetHasAction(true).
    EXPECT_FALSE(record.GetHasAction());
    EXPECT_EQ(record.GetApplicationIconBadgeNumber(), 0);
    EXPECT_EQ(record.GetRepeatInterval(), 0);
    EXPECT_EQ(record.GetRepeatCalendar(), 0);
    EXPECT_EQ(LocalNotificationImpl::Copy(record).GetNotification(), nullptr);
}

class LocalNotificationServicesTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // setMain hands back the loop it replaces, which TearDown needs to restore it.
        m_PreviousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create(m_Clock));
        ui::Application::shared().reset();
    }
    void TearDown() override
    {
        ui::Application::shared().reset();
        foundation::RunLoop::setMain(m_PreviousLoop);
    }

    // Builds a record that falls due an hour from now, so it stays scheduled while the test looks
    // at it.
    static LocalNotificationImpl DueLater(const char* body)
    {
        LocalNotificationImpl record = LocalNotificationImpl::Create();
        // SetFireDate counts from the start of 2001, while the clock gives seconds since 1970. The
        // 978307200 seconds between them are 11323 days; adding 3600 sets the date one hour ahead.
        record.SetFireDate(foundation::Date::now().timeIntervalSince1970() - 978307200.0 + 3600);
        record.SetAlertBody(body);
        return record;
    }

    std::shared_ptr<foundation::VirtualClock> m_Clock = std::make_shared<foundation::VirtualClock>();
    std::shared_ptr<foundation::RunLoop> m_PreviousLoop;
};

TEST_F(LocalNotificationServicesTest, ScheduledOnesComeBackAsCopiesInOrder)
{
    const LocalNotificationImpl first = DueLater("first");
    NotificationServicesImpl::ScheduleLocalNotification(first);
    NotificationServicesImpl::ScheduleLocalNotification(DueLater("second"));
    // An empty record has no notification to schedule, so the list below holds two entries and not
    // three.
    NotificationServicesImpl::ScheduleLocalNotification(LocalNotificationImpl());

    std::vector<LocalNotificationImpl> scheduled = NotificationServicesImpl::GetScheduledLocalNotifications();
    ASSERT_EQ(scheduled.size(), 2u);
    EXPECT_STREQ(scheduled[0].GetAlertBody(), "first");
    EXPECT_STREQ(scheduled[1].GetAlertBody(), "second");
    // The list holds copies: this change stays in the local vector, and a newly fetched list still
    // says "first".
    scheduled[0].SetAlertBody("changed");
    EXPECT_STREQ(NotificationServicesImpl::GetScheduledLocalNotifications()[0].GetAlertBody(), "first");

    // Cancelling an empty record removes nothing; cancelling the scheduled one takes the count
    // from 2 to 1.
    NotificationServicesImpl::CancelLocalNotification(LocalNotificationImpl());
    NotificationServicesImpl::CancelLocalNotification(first);
    EXPECT_EQ(NotificationServicesImpl::GetScheduledLocalNotifications().size(), 1u);
}

TEST_F(LocalNotificationServicesTest, OlderSystemsListNothingAndCancelNothing)
{
    NotificationServicesImpl::ScheduleLocalNotification(DueLater("kept"));
    ui::Application::shared().setRespondsToScheduledLocalNotifications(false);
    EXPECT_TRUE(NotificationServicesImpl::GetScheduledLocalNotifications().empty());
    NotificationServicesImpl::CancelAllLocalNotifications();
    // Asked of the application itself, because the service lists nothing in this state whether or
    // not the cancel had an effect.
    EXPECT_EQ(ui::Application::shared().scheduledLocalNotifications().size(), 1u);

    ui::Application::shared().setRespondsToScheduledLocalNotifications(true);
    NotificationServicesImpl::CancelAllLocalNotifications();
    EXPECT_TRUE(NotificationServicesImpl::GetScheduledLocalNotifications().empty());
}
} // namespace

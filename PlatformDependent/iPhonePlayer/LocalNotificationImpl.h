#pragma once

#include <cstdint>
#include <memory>

#include "Frameworks/ui/LocalNotification.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "PlatformDependent/iPhonePlayer/NotificationCalendarTable.h"

// What a script's local notification owns: one platform notification, or
// none on a system without them. Without one every setter does nothing and
// every getter gives 0, false or null.
class LocalNotificationImpl
{
public:
    // Holds a new notification when the platform has the class.
    static LocalNotificationImpl Create();
    static LocalNotificationImpl Copy(const LocalNotificationImpl& other);
    // Takes over a notification the platform handed out.
    explicit LocalNotificationImpl(std::unique_ptr<ui::LocalNotification> notification);
    LocalNotificationImpl() = default;

    void Destroy() { m_Notification.reset(); }
    const ui::LocalNotification* GetNotification() const { return m_Notification.get(); }

    // Seconds since 2001-01-01 00:00:00 UTC.
    void SetFireDate(double seconds);
    double GetFireDate() const;
    // A name the zone data does not know, or null, sets none.
    void SetTimeZone(const char* name);
    const char* GetTimeZone() const;
    void SetRepeatInterval(int calendarUnits);
    int GetRepeatInterval() const;
    // A number naming no calendar in the table changes nothing.
    void SetRepeatCalendar(int index, const NotificationCalendarTable& table = NotificationCalendarTable::Shared());
    // The current calendar's number when none is set.
    int GetRepeatCalendar(const NotificationCalendarTable& table = NotificationCalendarTable::Shared()) const;
    // Null clears the text.
    void SetAlertBody(const char* text);
    const char* GetAlertBody() const;
    void SetAlertAction(const char* text);
    const char* GetAlertAction() const;
    void SetHasAction(bool hasAction);
    bool GetHasAction() const;
    void SetAlertLaunchImage(const char* text);
    const char* GetAlertLaunchImage() const;
    void SetApplicationIconBadgeNumber(std::int32_t number);
    std::int32_t GetApplicationIconBadgeNumber() const;
    void SetSoundName(const char* text);
    const char* GetSoundName() const;
    // A script's dictionary, converted for the platform; null clears it.
    void SetUserInfo(MonoObject* dictionary);
    // A Hashtable, empty when none is set.
    MonoObject* GetUserInfo() const;

    static const char* GetDefaultSoundName();

private:
    std::unique_ptr<ui::LocalNotification> m_Notification;
};

/*
 * Wraps a platform notification for scripts, also where the notification class does not exist.
 * Create then gives an empty wrapper, whose setters do nothing and whose getters answer null, 0 or
 * false, apart from the repeat calendar, so callers needn't test for it. Values are converted on
 * the way: dates between two epochs, calendars between table indexes and identifiers, user info
 * between managed and platform dictionaries.
 */
#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"

#include <optional>
#include <string>
#include <utility>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/TimeZoneLookup.h"
#include "PlatformDependent/iPhonePlayer/UserInfoConversion.h"

namespace
{
// 2001-01-01 00:00:00 UTC, the platform's reference date.
constexpr double kReferenceDateSince1970 = 978307200.0;
// The current calendar is the Gregorian one.
constexpr const char* kCurrentCalendarIdentifier = "gregorian";

// Null clears the field, while an empty string is kept as a text.
void SetText(std::optional<std::string>& field, const char* text)
{
    if (text == nullptr)
        field.reset();
    else
        field = text;
}

// The pointer leads into the field itself, so it holds only until that text is next set or the
// notification is destroyed.
const char* TextOf(const std::optional<std::string>& field)
{
    return field ? field->c_str() : nullptr;
}
} // namespace

LocalNotificationImpl::LocalNotificationImpl(std::unique_ptr<ui::LocalNotification> notification)
    : m_Notification(std::move(notification))
{
}

LocalNotificationImpl LocalNotificationImpl::Create()
{
    if (!foundation::classNamed(ui::kLocalNotificationClassName))
        return LocalNotificationImpl();
    return LocalNotificationImpl(std::make_unique<ui::LocalNotification>());
}

LocalNotificationImpl LocalNotificationImpl::Copy(const LocalNotificationImpl& other)
{
    if (!other.m_Notification)
        return LocalNotificationImpl();
    // The notification itself is copied, so later changes to the fields of one wrapper don't show
    // in the other.
    return LocalNotificationImpl(std::make_unique<ui::LocalNotification>(*other.m_Notification));
}

void LocalNotificationImpl::SetFireDate(double seconds)
{
    // Seconds count from 2001 on the caller's side and from 1970 in the platform date: 86400, the
    // start of 2 January 2001, becomes 978393600.
    if (m_Notification)
        m_Notification->fireDate = foundation::Date::withTimeIntervalSince1970(seconds + kReferenceDateSince1970);
}

double LocalNotificationImpl::GetFireDate() const
{
    // An unset date reads as 0, the same number as the reference date itself.
    if (!m_Notification || !m_Notification->fireDate)
        return 0;
    return m_Notification->fireDate->timeIntervalSince1970() - kReferenceDateSince1970;
}

void LocalNotificationImpl::SetTimeZone(const char* name)
{
    // A null name clears the zone.
    if (m_Notification)
        m_Notification->timeZone = name != nullptr ? foundation::knownTimeZoneNamed(name) : std::nullopt;
}

const char* LocalNotificationImpl::GetTimeZone() const
{
    return m_Notification ? TextOf(m_Notification->timeZone) : nullptr;
}

void LocalNotificationImpl::SetRepeatInterval(int calendarUnits)
{
    // Converted to unsigned first, so that the top bit isn't spread through a wider type: where
    // long has 64 bits, -1 becomes 4294967295 and not a number with all 64 bits set.
    if (m_Notification)
        m_Notification->repeatInterval = static_cast<unsigned long>(static_cast<unsigned>(calendarUnits));
}

int LocalNotificationImpl::GetRepeatInterval() const
{
    // Keeps the low 32 bits, which gives back the number that was set: 4294967295 reads as -1
    // again.
    return m_Notification ? static_cast<int>(m_Notification->repeatInterval) : 0;
}

void LocalNotificationImpl::SetRepeatCalendar(int index, const NotificationCalendarTable& table)
{
    const char* identifier = table.IdentifierAt(index);
    // An index without an identifier in the table leaves the earlier calendar in place.
    if (m_Notification && identifier != nullptr)
        m_Notification->repeatCalendar = identifier;
}

int LocalNotificationImpl::GetRepeatCalendar(const NotificationCalendarTable& table) const
{
    // With no calendar chosen the answer is the current calendar's index, for an empty wrapper
    // too.
    if (!m_Notification || !m_Notification->repeatCalendar)
        return table.IndexOf(kCurrentCalendarIdentifier);
    return table.IndexOf(*m_Notification->repeatCalendar);
}

void LocalNotificationImpl::SetAlertBody(const char* text)
{
    if (m_Notification)
        SetText(m_Notification->alertBody, text);
}

const char* LocalNotificationImpl::GetAlertBody() const
{
    return m_Notification ? TextOf(m_Notification->alertBody) : nullptr;
}

void LocalNotificationImpl::SetAlertAction(const char* text)
{
    if (m_Notification)
        SetText(m_Notification->alertAction, text);
}

const char* LocalNotificationImpl::GetAlertAction() const
{
    return m_Notification ? TextOf(m_Notification->alertAction) : nullptr;
}

void LocalNotificationImpl::SetHasAction(bool hasAction)
{
    if (m_Notification)
        m_Notification->hasAction = hasAction;
}

bool LocalNotificationImpl::GetHasAction() const
{
    return m_Notification && m_Notification->hasAction;
}

void LocalNotificationImpl::SetAlertLaunchImage(const char* text)
{
    if (m_Notification)
        SetText(m_Notification->alertLaunchImage, text);
}

const char* LocalNotificationImpl::GetAlertLaunchImage() const
{
    return m_Notification ? TextOf(m_Notification->alertLaunchImage) : nullptr;
}

void LocalNotificationImpl::SetApplicationIconBadgeNumber(std::int32_t number)
{
    if (m_Notification)
        m_Notification->applicationIconBadgeNumber = number;
}

std::int32_t LocalNotificationImpl::GetApplicationIconBadgeNumber() const
{
    return m_Notification ? static_cast<std::int32_t>(m_Notification->applicationIconBadgeNumber) : 0;
}

void LocalNotificationImpl::SetSoundName(const char* text)
{
    if (m_Notification)
        SetText(m_Notification->soundName, text);
}

const char* LocalNotificationImpl::GetSoundName() const
{
    return m_Notification ? TextOf(m_Notification->soundName) : nullptr;
}

void LocalNotificationImpl::SetUserInfo(MonoObject* dictionary)
{
    if (!m_Notification)
        return;
    // Null removes the user info; a dictionary replaces the earlier one whole and is not merged
    // into it.
    if (dictionary == nullptr)
        m_Notification->userInfo.reset();
    else
        m_Notification->userInfo = ConvertManagedDictionaryToPlatform(dictionary);
}

MonoObject* LocalNotificationImpl::GetUserInfo() const
{
    if (!m_Notification)
        return nullptr;
    // Missing user info is converted as an empty dictionary, which sets it apart from the null
    // returned above when there is no notification.
    return ConvertPlatformDictionaryToHashtable(m_Notification->userInfo.value_or(foundation::Dictionary{}));
}

const char* LocalNotificationImpl::GetDefaultSoundName()
{
    return ui::LocalNotification::kDefaultSoundName;
}

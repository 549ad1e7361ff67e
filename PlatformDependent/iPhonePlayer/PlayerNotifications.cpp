/*
 * Stores the notifications the app receives and the outcome of remote registration, and passes
 * scheduling requests to the application object. The PlayerDid functions append to two lists or
 * record a token or an error. NotificationServicesImpl then gives out copies by index, and the
 * lists grow until they are cleared. Starting or undoing a registration forgets the earlier token
 * and error. Nothing here takes a lock, so deliveries and reads belong on one thread.
 */
#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"

#include "Frameworks/ui/Application.h"

#include <cstddef>
#include <vector>

namespace
{
// Both the scheduled list and cancelling everything depend on this one selector. Where the
// application does not answer to it, the list is empty and the cancel does nothing.
constexpr const char* kScheduledLocalNotificationsSelector = "scheduledLocalNotifications";
std::vector<RemoteNotificationImpl> gRemoteNotifications;
std::vector<LocalNotificationImpl> gLocalNotifications;
foundation::Data gDeviceToken;
std::string gRegistrationError;

// Token and error are dropped together, so that what is read after a new request cannot come from
// an earlier one.
void ForgetRegistrationOutcome()
{
    gDeviceToken.clear();
    gRegistrationError.clear();
}

template <class Record> const Record* RecordAt(const std::vector<Record>& list, int index)
{
    // Negative indices are refused before the cast to an unsigned type. In a list of 3, indices 0
    // to 2 give a record, while -1 and 3 give null. The pointer holds only until the list changes.
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return &list[static_cast<std::size_t>(index)];
}

// The received notification as the platform's object scripts can read.
std::unique_ptr<ui::LocalNotification> PlatformNotificationOf(const calendar::LocalNotification& fired)
{
    // Only the fire date, the body, the action and the time zone are carried over. The other
    // fields keep the defaults of a new platform notification.
    auto notification = std::make_unique<ui::LocalNotification>();
    notification->fireDate = fired.fireDate;
    notification->alertBody = fired.alertBody;
    notification->alertAction = fired.alertAction;
    // An empty time zone is left unset, so scripts read it as absent and not as an empty text.
    if (!fired.timeZone.empty())
        notification->timeZone = fired.timeZone;
    return notification;
}
} // namespace

void PlayerDidReceiveRemoteNotification(const foundation::Value& payload)
{
    gRemoteNotifications.push_back(RemoteNotificationImpl::FromPayload(payload));
}

void PlayerDidReceiveLocalNotification(const calendar::LocalNotification& notification)
{
    gLocalNotifications.emplace_back(PlatformNotificationOf(notification));
}

void PlayerDidReceiveLocalNotification(const ui::LocalNotification& notification)
{
    // The caller keeps its notification, so the record gets a platform object of its own.
    gLocalNotifications.emplace_back(std::make_unique<ui::LocalNotification>(notification));
}

void PlayerDidRegisterForRemoteNotifications(const foundation::Data& deviceToken)
{
    NotificationServicesImpl::SetDeviceToken(deviceToken);
}

void PlayerDidFailToRegisterForRemoteNotifications(const std::string& errorDescription)
{
    NotificationServicesImpl::SetRegistrationError(errorDescription);
}

int NotificationServicesImpl::GetRemoteNotificationCount()
{
    return static_cast<int>(gRemoteNotifications.size());
}

int NotificationServicesImpl::GetLocalNotificationCount()
{
    return static_cast<int>(gLocalNotifications.size());
}

std::unique_ptr<RemoteNotificationImpl> NotificationServicesImpl::GetRemoteNotification(int index)
{
    const RemoteNotificationImpl* record = RecordAt(gRemoteNotifications, index);
    // The caller gets its own record, which stays valid after ClearRemoteNotifications empties the
    // list.
    return record != nullptr ? std::make_unique<RemoteNotificationImpl>(*record) : nullptr;
}

std::unique_ptr<LocalNotificationImpl> NotificationServicesImpl::GetLocalNotification(int index)
{
    const LocalNotificationImpl* record = RecordAt(gLocalNotifications, index);
    return record != nullptr ? std::make_unique<LocalNotificationImpl>(LocalNotificationImpl::Copy(*record)) : nullptr;
}

void NotificationServicesImpl::ClearRemoteNotifications()
{
    gRemoteNotifications.clear();
}

void NotificationServicesImpl::ClearLocalNotifications()
{
    gLocalNotifications.clear();
}

void NotificationServicesImpl::ScheduleLocalNotification(const LocalNotificationImpl& record)
{
    // A record may hold no platform notification. Then there is nothing to schedule and the call
    // ends silently, as it does when presenting or cancelling.
    if (const ui::LocalNotification* notification = record.GetNotification())
        ui::Application::shared().scheduleLocalNotification(*notification);
}

void NotificationServicesImpl::PresentLocalNotificationNow(const LocalNotificationImpl& record)
{
    if (const ui::LocalNotification* notification = record.GetNotification())
        ui::Application::shared().presentLocalNotificationNow(*notification);
}

void NotificationServicesImpl::CancelLocalNotification(const LocalNotificationImpl& record)
{
    if (const ui::LocalNotification* notification = record.GetNotification())
        ui::Application::shared().cancelLocalNotification(*notification);
}

void NotificationServicesImpl::CancelAllLocalNotifications()
{
    ui::Application& application = ui::Application::shared();
    if (application.respondsToSelector(kScheduledLocalNotificationsSelector))
        application.cancelAllLocalNotifications();
}

std::vector<LocalNotificationImpl> NotificationServicesImpl::GetScheduledLocalNotifications()
{
    std::vector<LocalNotificationImpl> records;
    const ui::Application& application = ui::Application::shared();
    if (!application.respondsToSelector(kScheduledLocalNotificationsSelector))
        return records;
    // Each record gets its own copy of the platform notification, so a script changing one does
    // not alter what is scheduled. Such a change takes effect only by scheduling the record again.
    for (const ui::LocalNotification& notification : application.scheduledLocalNotifications())
        records.emplace_back(std::make_unique<ui::LocalNotification>(notification));
    return records;
}

void NotificationServicesImpl::RegisterForRemoteNotificationTypes(int types)
{
    // Forgetting comes before the request. Done afterwards, it could wipe an outcome that the
    // application delivers during the call.
    ForgetRegistrationOutcome();
    ui::Application::shared().registerForRemoteNotificationTypes(types);
}

void NotificationServicesImpl::UnregisterForRemoteNotifications()
{
    ForgetRegistrationOutcome();
    ui::Application::shared().unregisterForRemoteNotifications();
}

int NotificationServicesImpl::GetEnabledRemoteNotificationTypes()
{
    return ui::Application::shared().enabledRemoteNotificationTypes();
}

void NotificationServicesImpl::SetDeviceToken(const foundation::Data& token)
{
    gDeviceToken = token;
}

const foundation::Data& NotificationServicesImpl::GetDeviceToken()
{
    return gDeviceToken;
}

void NotificationServicesImpl::SetRegistrationError(const std::string& description)
{
    // An empty string stands for no error in GetRegistrationError, so a failure without a
    // description needs a text. Given "", it stores "unknown error" and the failure stays visible.
    gRegistrationError = description.empty() ? "unknown error" : description;
}

int NotificationServicesImpl::GetDeviceTokenLength()
{
    return static_cast<int>(gDeviceToken.size());
}

const std::uint8_t* NotificationServicesImpl::GetDeviceTokenBytes()
{
    // Null tells the caller that there is no token. Otherwise the pointer leads into the stored
    // token and is valid only until the token is replaced or forgotten.
    return gDeviceToken.empty() ? nullptr : gDeviceToken.data();
}

const char* NotificationServicesImpl::GetRegistrationError()
{
    // The pointer belongs to the stored string, so callers must copy the text before the next
    // registration call or reported error.
    return gRegistrationError.empty() ? nullptr : gRegistrationError.c_str();
}

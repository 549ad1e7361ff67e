#include "PlatformDependent/iPhonePlayer/PlayerNotifications.h"

#include "Frameworks/ui/Application.h"

#include <cstddef>
#include <vector>

namespace
{
std::vector<RemoteNotificationImpl> gRemoteNotifications;
std::vector<LocalNotificationImpl> gLocalNotifications;
foundation::Data gDeviceToken;
std::string gRegistrationError;

void ForgetRegistrationOutcome()
{
    gDeviceToken.clear();
    gRegistrationError.clear();
}

template <class Record> std::unique_ptr<Record> CopyAt(const std::vector<Record>& list, int index)
{
    if (index < 0 || static_cast<std::size_t>(index) >= list.size())
        return nullptr;
    return std::make_unique<Record>(list[static_cast<std::size_t>(index)]);
}
} // namespace

void PlayerDidReceiveRemoteNotification(const foundation::Value& payload)
{
    gRemoteNotifications.push_back(RemoteNotificationImpl::FromPayload(payload));
}

void PlayerDidReceiveLocalNotification(const calendar::LocalNotification& notification)
{
    gLocalNotifications.emplace_back(notification);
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
    return CopyAt(gRemoteNotifications, index);
}

std::unique_ptr<LocalNotificationImpl> NotificationServicesImpl::GetLocalNotification(int index)
{
    return CopyAt(gLocalNotifications, index);
}

void NotificationServicesImpl::ClearRemoteNotifications()
{
    gRemoteNotifications.clear();
}

void NotificationServicesImpl::ClearLocalNotifications()
{
    gLocalNotifications.clear();
}

void NotificationServicesImpl::RegisterForRemoteNotificationTypes(int types)
{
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
    gRegistrationError = description.empty() ? "unknown error" : description;
}

int NotificationServicesImpl::GetDeviceTokenLength()
{
    return static_cast<int>(gDeviceToken.size());
}

const std::uint8_t* NotificationServicesImpl::GetDeviceTokenBytes()
{
    return gDeviceToken.empty() ? nullptr : gDeviceToken.data();
}

const char* NotificationServicesImpl::GetRegistrationError()
{
    return gRegistrationError.empty() ? nullptr : gRegistrationError.c_str();
}

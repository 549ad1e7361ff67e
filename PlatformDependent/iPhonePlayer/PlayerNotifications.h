#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "Frameworks/calendar/LocalNotifications.h"
#include "Frameworks/foundation/Value.h"
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"

// A local notification that fired, as the system handed it over.
class LocalNotificationImpl
{
public:
    explicit LocalNotificationImpl(calendar::LocalNotification notification) : m_Notification(std::move(notification)) {}
    const calendar::LocalNotification& GetNotification() const { return m_Notification; }

private:
    calendar::LocalNotification m_Notification;
};

// The app delegate hands over what the system tells it; the received
// notifications are kept, oldest first, until a script clears them.
void PlayerDidReceiveRemoteNotification(const foundation::Value& payload);
void PlayerDidReceiveLocalNotification(const calendar::LocalNotification& notification);
void PlayerDidRegisterForRemoteNotifications(const foundation::Data& deviceToken);
void PlayerDidFailToRegisterForRemoteNotifications(const std::string& errorDescription);

// What scripts read of the received notifications and the registration.
class NotificationServicesImpl
{
public:
    static int GetRemoteNotificationCount();
    static int GetLocalNotificationCount();
    // A copy the caller owns; null for an index outside the list.
    static std::unique_ptr<RemoteNotificationImpl> GetRemoteNotification(int index);
    static std::unique_ptr<LocalNotificationImpl> GetLocalNotification(int index);
    static void ClearRemoteNotifications();
    static void ClearLocalNotifications();

    // The earlier token and error are dropped first, so what scripts read
    // afterwards is this registration's outcome.
    static void RegisterForRemoteNotificationTypes(int types);
    static void UnregisterForRemoteNotifications();
    static int GetEnabledRemoteNotificationTypes();

    static void SetDeviceToken(const foundation::Data& token);
    // Empty before registration succeeded.
    static const foundation::Data& GetDeviceToken();
    // 0 and null without a token.
    static int GetDeviceTokenLength();
    static const std::uint8_t* GetDeviceTokenBytes();
    // An empty description is kept as "unknown error".
    static void SetRegistrationError(const std::string& description);
    // Null while registration has not failed.
    static const char* GetRegistrationError();
};

#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Frameworks/calendar/LocalNotifications.h"
#include "Frameworks/foundation/Value.h"
#include "PlatformDependent/iPhonePlayer/LocalNotificationImpl.h"
#include "PlatformDependent/iPhonePlayer/RemoteNotificationImpl.h"


// The app delegate hands over what the system tells it; the received
// notifications are kept, oldest first, until a script clears them.
void PlayerDidReceiveRemoteNotification(const foundation::Value& payload);
void PlayerDidReceiveLocalNotification(const calendar::LocalNotification& notification);
void PlayerDidReceiveLocalNotification(const ui::LocalNotification& notification);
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

    // A record without a notification does nothing.
    static void ScheduleLocalNotification(const LocalNotificationImpl& record);
    static void PresentLocalNotificationNow(const LocalNotificationImpl& record);
    static void CancelLocalNotification(const LocalNotificationImpl& record);
    // Older systems without the scheduled list cannot cancel them all.
    static void CancelAllLocalNotifications();
    // New records holding copies, in scheduling order; empty on older systems.
    static std::vector<LocalNotificationImpl> GetScheduledLocalNotifications();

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

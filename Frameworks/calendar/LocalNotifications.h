#pragma once
// Notifications the app asks the system to show at a later time. Nothing
// here pops up on Linux: the scheduled notifications are recorded, so the
// host and tests can see what would be shown and when.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Value.h"

#include <string>
#include <utility>
#include <vector>

namespace calendar {

struct LocalNotification {
    foundation::Date fireDate;
    std::string alertBody;
    std::string alertAction;
    std::string timeZone;

    bool operator==(const LocalNotification&) const = default;
};

// A notification as an object of a dictionary, as it arrives in the launch options.
struct LocalNotificationObject final : foundation::AnyObject {
    explicit LocalNotificationObject(LocalNotification n) : notification(std::move(n)) {}
    LocalNotification notification;
};

class LocalNotifications {
public:
    static void schedule(LocalNotification notification);
    static std::vector<LocalNotification> scheduled();
    static void cancelAll();
};

}  // namespace calendar

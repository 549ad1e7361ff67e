#pragma once
// A notification the app asks the system to show later (or at once). Texts,
// the time zone and the repeat calendar may be absent, as on the platform.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>

namespace ui {

// Registered with the class lookup while this stand-in is linked in.
extern const char* const kLocalNotificationClassName;

struct LocalNotification {
    static constexpr const char* kDefaultSoundName = "UILocalNotificationDefaultSoundName";

    std::optional<foundation::Date> fireDate;
    // A time-zone name; none means the date is absolute.
    std::optional<std::string> timeZone;
    // The platform's calendar-unit bits; 0 does not repeat.
    unsigned long repeatInterval = 0;
    // An ICU calendar type; none means the current calendar.
    std::optional<std::string> repeatCalendar;
    std::optional<std::string> alertBody;
    std::optional<std::string> alertAction;
    bool hasAction = true;
    std::optional<std::string> alertLaunchImage;
    long applicationIconBadgeNumber = 0;
    std::optional<std::string> soundName;
    std::optional<foundation::Dictionary> userInfo;

    bool operator==(const LocalNotification&) const = default;
};

}  // namespace ui

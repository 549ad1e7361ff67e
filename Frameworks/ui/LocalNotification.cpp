/*
 * Registers the notification's class name with the class lookup during static initialisation,
 * without an explicit call.
 */
#include "Frameworks/ui/LocalNotification.h"

#include "Frameworks/foundation/ClassLookup.h"

namespace ui {

const char* const kLocalNotificationClassName = "UILocalNotification";

namespace {

const bool registered = [] {
    foundation::registerClassName(kLocalNotificationClassName);
    return true;
}();

}  // namespace

}  // namespace ui

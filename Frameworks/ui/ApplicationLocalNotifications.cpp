// The application's local notifications: kept until due on the main run
// loop's clock, then handed to the delegate.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/ApplicationDelegate.h"

#include <algorithm>

namespace ui {

namespace {

constexpr std::string_view kScheduledLocalNotificationsSelector = "scheduledLocalNotifications";

// The delegate is looked up at delivery, so the notification reaches whichever one is set then, or
// nobody if there is none.
void tellDelegate(const LocalNotification& notification)
{
    if (ApplicationDelegate* delegate = Application::shared().delegate())
        delegate->applicationDidReceiveLocalNotification(notification);
}

}  // namespace

void Application::scheduleLocalNotification(const LocalNotification& notification)
{
    if (!notification.fireDate)
        return;
    // A fire date 30 seconds in the past gives -30, which is raised to 0 so that the timer never
    // gets a negative delay.
    const double delay = std::max(0.0, notification.fireDate->timeIntervalSinceDate(foundation::Date::now()));
    const auto timer = foundation::RunLoop::main().scheduleTimer(delay, false, [](foundation::Timer& fired) {
        auto& scheduled = Application::shared().scheduledLocalNotifications_;
        // The entry is found by its timer's identity, because equal notifications may be scheduled
        // more than once and positions shift as entries leave.
        const auto due = std::find_if(scheduled.begin(), scheduled.end(),
                                      [&fired](const auto& entry) { return entry.timer.get() == &fired; });
        if (due == scheduled.end())
            return;
        // Taken out of the list before the delegate hears of it: the delegate may schedule or
        // cancel others, which would invalidate the iterator, and it should no longer see this one
        // as scheduled.
        const LocalNotification notification = std::move(due->notification);
        scheduled.erase(due);
        tellDelegate(notification);
    });
    // The timer is stored with its notification so that a later cancel can stop it.
    scheduledLocalNotifications_.push_back({notification, timer});
}

void Application::presentLocalNotificationNow(const LocalNotification& notification)
{
    // Delivered within this call; the fire date is not looked at and the scheduled list stays as
    // it is.
    tellDelegate(notification);
}

void Application::cancelLocalNotification(const LocalNotification& notification)
{
    std::erase_if(scheduledLocalNotifications_, [&notification](const ScheduledLocalNotification& entry) {
        if (entry.notification != notification)
            return false;
        // Stopped explicitly, since erasing the entry only gives up this list's reference to the
        // timer.
        entry.timer->invalidate();
        return true;
    });
}

void Application::cancelAllLocalNotifications()
{
    for (const ScheduledLocalNotification& entry : scheduledLocalNotifications_)
        entry.timer->invalidate();
    scheduledLocalNotifications_.clear();
}

std::vector<LocalNotification> Application::scheduledLocalNotifications() const
{
    std::vector<LocalNotification> notifications;
    notifications.reserve(scheduledLocalNotifications_.size());
    for (const ScheduledLocalNotification& entry : scheduledLocalNotifications_)
        notifications.push_back(entry.notification);
    return notifications;
}

bool Application::respondsToSelector(std::string_view selector) const
{
    // Any other selector answers false, even one naming a method this class has.
    return selector == kScheduledLocalNotificationsSelector && respondsToScheduledLocalNotifications_;
}

}  // namespace ui

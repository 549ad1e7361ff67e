/*
 * Records scheduled notifications in one process-wide list, in the order they arrive, and takes
 * its mutex for each access.
 */
#include "Frameworks/calendar/LocalNotifications.h"

#include <mutex>

namespace calendar {

namespace {

struct Recorded {
    std::mutex mutex;
    std::vector<LocalNotification> notifications;
};

Recorded& recorded()
{
    static Recorded instance;
    return instance;
}

}  // namespace

void LocalNotifications::schedule(LocalNotification notification)
{
    std::lock_guard lock(recorded().mutex);
    recorded().notifications.push_back(std::move(notification));
}

std::vector<LocalNotification> LocalNotifications::scheduled()
{
    std::lock_guard lock(recorded().mutex);
    // The copy is made while the lock is held, so later changes do not reach the caller.
    return recorded().notifications;
}

void LocalNotifications::cancelAll()
{
    std::lock_guard lock(recorded().mutex);
    recorded().notifications.clear();
}

}  // namespace calendar

#pragma once
// The device's calendar: events with alarms, kept in one iCalendar file
// whose path is a setting of the deployment (setStorePath at start-up; until
// then "calendar.ics" in the user's config folder). Every store reads the
// file afresh when it saves or lists, so nothing is cached between stores.
//
// Access is asked as on the phone: the answer comes on a worker thread, never
// before requestAccess returns. The file belongs to the user who runs the
// program, so access is granted unless the deployment (or a test) refuses it
// with setAccessGranted(false).

#include "Frameworks/calendar/Event.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calendar {

enum class EntityType { Event, Reminder };
enum class Span { ThisEvent, FutureEvents };

class EventStore : public std::enable_shared_from_this<EventStore> {
    struct PassKey {};

public:
    static std::shared_ptr<EventStore> create();
    static std::shared_ptr<EventStore> createWithFile(std::string path);
    explicit EventStore(PassKey, std::string path);

    static void setStorePath(std::string path);
    static std::string storePath();
    static void setAccessGranted(bool granted);

    using AccessCompletion = std::function<void(bool granted)>;
    // The completion runs on a worker thread and keeps the store alive.
    void requestAccessToEntityType(EntityType type, AccessCompletion completion);

    std::string defaultCalendarForNewEvents() const { return "Calendar"; }

    // False with a reason in *error when the event has no title, ends before
    // it starts, or the file cannot be written. An unreadable file is set
    // aside (kept for the user) and a new one begun. The event gets its
    // identifier.
    bool saveEventSpanError(Event& event, Span span, std::string* error);
    // Every event of the file, in saving order; empty when there is no file.
    std::vector<Event> events() const;

    const std::string& path() const { return path_; }

private:
    // nullopt when the file exists but is no calendar.
    std::optional<std::vector<Event>> readEvents(std::string* error) const;

    const std::string path_;
};

}  // namespace calendar

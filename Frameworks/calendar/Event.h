#pragma once
// One calendar event with its alarms, as the calendar keeps it.

#include "Frameworks/foundation/Date.h"

#include <string>
#include <vector>

namespace calendar {

class EventStore;

struct Alarm {
    // Seconds from the event's start; negative fires before it.
    double relativeOffset = 0;

    bool operator==(const Alarm&) const = default;
};

struct Event {
    // A new event in the store's default calendar.
    static Event eventWithEventStore(const EventStore& store);

    std::string identifier;  // given by the store when the event is saved
    std::string calendarTitle;
    std::string title;
    foundation::Date startDate;
    foundation::Date endDate;
    std::string timeZone;  // an identifier such as "Europe/Paris"
    std::vector<Alarm> alarms;

    void addAlarm(Alarm alarm) { alarms.push_back(alarm); }

    bool operator==(const Event&) const = default;
};

}  // namespace calendar

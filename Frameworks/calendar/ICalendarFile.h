#pragma once
// The calendar's file format: iCalendar (RFC 5545), read and written with
// libical. Times are stored in UTC; an event's time zone travels beside them
// in "X-QUORVA-TZID" so that other calendar programs still read the instants
// right.

#include "Frameworks/calendar/Event.h"

#include <optional>
#include <string>
#include <vector>

namespace calendar {

std::string icalendarText(const std::vector<Event>& events);
// nullopt when the text is no calendar at all; events libical cannot place
// in time are skipped.
std::optional<std::vector<Event>> eventsFromICalendarText(const std::string& text);

}  // namespace calendar

/*
 * Turns events into iCalendar text and back through libical component trees. Writing builds one
 * VCALENDAR with a VEVENT for each event and a VALARM inside it for each alarm; reading walks the
 * same tree. Fields are paired between eventComponent and eventFrom, so a field added to one needs
 * its counterpart in the other. The time zone and the calendar's title travel as X- properties,
 * which share one property kind and are told apart by name.
 */
#include "Frameworks/calendar/ICalendarFile.h"

#include "Frameworks/foundation/Log.h"

#include <libical/ical.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace calendar {

namespace {

constexpr const char* kTimeZoneProperty = "X-QUORVA-TZID";
constexpr const char* kCalendarProperty = "X-QUORVA-CALENDAR";

// Freeing a component also frees the properties and components added to it, so only the root
// calendar needs an owner.
struct ComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using ComponentPtr = std::unique_ptr<icalcomponent, ComponentFree>;

icaltimetype utcTime(const foundation::Date& date)
{
    // iCalendar times hold whole seconds. Using floor rather than a plain cast rounds the same way
    // before 1970: -0.5 becomes -1, not 0.
    const auto seconds = static_cast<time_t>(std::floor(date.timeIntervalSince1970()));
    return icaltime_from_timet_with_zone(seconds, 0, icaltimezone_get_utc_timezone());
}

foundation::Date dateOf(const icaltimetype& time)
{
    // A time that carries no zone is read as UTC.
    const icaltimezone* zone = time.zone ? time.zone : icaltimezone_get_utc_timezone();
    return foundation::Date::withTimeIntervalSince1970(static_cast<double>(icaltime_as_timet_with_zone(time, zone)));
}

// The component takes ownership of the new property, so nothing is freed here.
void addTextProperty(icalcomponent* component, const char* name, const std::string& value)
{
    icalproperty* property = icalproperty_new_x(value.c_str());
    icalproperty_set_x_name(property, name);
    icalcomponent_add_property(component, property);
}

std::string textProperty(icalcomponent* component, const char* name)
{
    // The component itself remembers the position of this walk, so the loop must not start another
    // property walk on it. The first property of the right name wins, and a missing one gives an
    // empty string.
    for (icalproperty* property = icalcomponent_get_first_property(component, ICAL_X_PROPERTY); property;
         property = icalcomponent_get_next_property(component, ICAL_X_PROPERTY)) {
        const char* propertyName = icalproperty_get_x_name(property);
        const char* value = icalproperty_get_x(property);
        if (propertyName && value && std::string(propertyName) == name)
            return value;
    }
    return {};
}

// Returns a component without an owner; the caller must attach it to an event, which then frees
// it.
icalcomponent* alarmComponent(const Alarm& alarm, const std::string& description)
{
    icalcomponent* component = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icalcomponent_add_property(component, icalproperty_new_action(ICAL_ACTION_DISPLAY));
    icalcomponent_add_property(component, icalproperty_new_description(description.c_str()));
    icaltriggertype trigger{};
    // A trigger holds either a fixed time or a duration, and the null time selects the duration.
    // An offset of -900 seconds is written as -PT15M; fractions are rounded to the nearest second.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_from_int(static_cast<int>(std::lround(alarm.relativeOffset)));
    icalcomponent_add_property(component, icalproperty_new_trigger(trigger));
    return component;
}

icalcomponent* eventComponent(const Event& event)
{
    icalcomponent* component = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(component, icalproperty_new_uid(event.identifier.c_str()));
    // The stamp is the moment of writing, so it changes for every event each time the file is
    // rewritten.
    icalcomponent_add_property(component, icalproperty_new_dtstamp(utcTime(foundation::Date::now())));
    icalcomponent_add_property(component, icalproperty_new_summary(event.title.c_str()));
    icalcomponent_add_property(component, icalproperty_new_dtstart(utcTime(event.startDate)));
    icalcomponent_add_property(component, icalproperty_new_dtend(utcTime(event.endDate)));
    addTextProperty(component, kTimeZoneProperty, event.timeZone);
    addTextProperty(component, kCalendarProperty, event.calendarTitle);
    for (const Alarm& alarm : event.alarms)
        icalcomponent_add_component(component, alarmComponent(alarm, event.title));
    return component;
}

std::optional<Event> eventFrom(icalcomponent* component)
{
    const icaltimetype start = icalcomponent_get_dtstart(component);
    // Without a start the event has no place in time; the caller logs it and goes on with the
    // next.
    if (icaltime_is_null_time(start))
        return std::nullopt;
    Event event;
    const char* uid = icalcomponent_get_uid(component);
    const char* summary = icalcomponent_get_summary(component);
    event.identifier = uid ? uid : "";
    event.title = summary ? summary : "";
    event.startDate = dateOf(start);
    const icaltimetype end = icalcomponent_get_dtend(component);
    // When libical finds no end, the event ends as it starts and has no length.
    event.endDate = icaltime_is_null_time(end) ? event.startDate : dateOf(end);
    event.timeZone = textProperty(component, kTimeZoneProperty);
    event.calendarTitle = textProperty(component, kCalendarProperty);
    for (icalcomponent* alarm = icalcomponent_get_first_component(component, ICAL_VALARM_COMPONENT); alarm;
         alarm = icalcomponent_get_next_component(component, ICAL_VALARM_COMPONENT)) {
        // An alarm without a trigger is left out. A duration of -PT15M comes back as -900 seconds,
        // the same sign convention as relativeOffset.
        if (icalproperty* trigger = icalcomponent_get_first_property(alarm, ICAL_TRIGGER_PROPERTY))
            event.addAlarm({static_cast<double>(icaldurationtype_as_int(icalproperty_get_trigger(trigger).duration))});
    }
    return event;
}

}  // namespace

std::string icalendarText(const std::vector<Event>& events)
{
    ComponentPtr calendar(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(calendar.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(calendar.get(), icalproperty_new_prodid("-//Quorva//Calendar//EN"));
    for (const Event& event : events)
        icalcomponent_add_component(calendar.get(), eventComponent(event));
    // The _r variant hands over memory that the caller must release. A null result becomes an
    // empty string, and std::free accepts null.
    char* text = icalcomponent_as_ical_string_r(calendar.get());
    std::string result = text ? text : "";
    std::free(text);
    return result;
}

std::optional<std::vector<Event>> eventsFromICalendarText(const std::string& text)
{
    ComponentPtr calendar(icalparser_parse_string(text.c_str()));
    // Text that parses into another kind of component, such as a lone VEVENT, is refused like text
    // that does not parse.
    if (!calendar || icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT)
        return std::nullopt;
    std::vector<Event> events;
    // Visits the events in the order of the file, which is the order in which icalendarText added
    // them.
    for (icalcomponent* component = icalcomponent_get_first_component(calendar.get(), ICAL_VEVENT_COMPONENT); component;
         component = icalcomponent_get_next_component(calendar.get(), ICAL_VEVENT_COMPONENT)) {
        if (std::optional<Event> event = eventFrom(component))
            events.push_back(std::move(*event));
        else
            APP_LOG("Skipping an event without a start in the calendar file");
    }
    return events;
}

}  // namespace calendar

/*
 * Keeps calendar events in one iCalendar file and answers requests for access. Saving reads the
 * whole file, appends the event and writes everything back; listing reads the file anew. The path
 * setting and the access answer are shared by the whole process, but a store fixes its path when
 * it is created, so a later setStorePath does not move it.
 */
#include "Frameworks/calendar/EventStore.h"

#include "Frameworks/calendar/ICalendarFile.h"
#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/foundation/StorePathSetting.h"
#include "Frameworks/foundation/Uuid.h"

#include <atomic>

namespace calendar {

namespace {

foundation::StorePathSetting& storePathSetting()
{
    static foundation::StorePathSetting setting("calendar.ics");
    return setting;
}

// Atomic, so that one thread may change the answer while another asks for access.
std::atomic<bool>& accessGranted()
{
    static std::atomic<bool> granted{true};
    return granted;
}

}  // namespace

Event Event::eventWithEventStore(const EventStore& store)
{
    Event event;
    event.calendarTitle = store.defaultCalendarForNewEvents();
    return event;
}

std::shared_ptr<EventStore> EventStore::create()
{
    return createWithFile(storePath());
}

std::shared_ptr<EventStore> EventStore::createWithFile(std::string path)
{
    // The store must be owned by a shared_ptr, because requestAccessToEntityType calls
    // shared_from_this.
    return std::make_shared<EventStore>(PassKey{}, std::move(path));
}

EventStore::EventStore(PassKey, std::string path) : path_(std::move(path)) {}

void EventStore::setStorePath(std::string path)
{
    storePathSetting().set(std::move(path));
}

std::string EventStore::storePath()
{
    return storePathSetting().path();
}

void EventStore::setAccessGranted(bool granted)
{
    accessGranted().store(granted);
}

void EventStore::requestAccessToEntityType(EntityType type, AccessCompletion completion)
{
    (void)type;
    // Read at the time of the request, so a later setAccessGranted does not alter an answer
    // already on its way.
    const bool granted = accessGranted().load();
    foundation::DispatchQueue::globalQueue().async(
        [self = shared_from_this(), granted, completion = std::move(completion)] { completion(granted); });
}

bool EventStore::saveEventSpanError(Event& event, Span span, std::string* error)
{
    (void)span;  // events here never repeat, so there are no future ones
    auto fail = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return false;
    };
    // Both checks run before the file is touched. An event that ends exactly when it starts is
    // accepted.
    if (event.title.empty())
        return fail("The event has no title.");
    if (event.endDate < event.startDate)
        return fail("The event ends before it starts.");

    std::string readError;
    std::optional<std::vector<Event>> events = readEvents(&readError);
    if (!events) {
        // The unreadable file has to be moved away before the write below takes its path. If that
        // fails, the save stops with nothing written.
        const std::optional<std::string> keptAs = foundation::setFileAside(path_);
        APP_LOG("The calendar file %s is unreadable (%s); kept as %s", path_.c_str(), readError.c_str(),
                keptAs.value_or("nothing").c_str());
        if (!keptAs)
            return fail("The calendar file is unreadable and cannot be set aside.");
        events.emplace();
    }
    // Working on a copy leaves the caller's event unchanged if the write fails. Each save draws a
    // new identifier, so saving one event twice adds two entries.
    Event saved = event;
    saved.identifier = foundation::uuidHexString();
    events->push_back(saved);
    const foundation::FileResult written = foundation::writeFileAtomically(path_, icalendarText(*events));
    if (!written.ok)
        return fail(written.error);
    event.identifier = saved.identifier;
    return true;
}

std::vector<Event> EventStore::events() const
{
    return readEvents(nullptr).value_or(std::vector<Event>{});
}

std::optional<std::vector<Event>> EventStore::readEvents(std::string* error) const
{
    const std::optional<std::string> contents = foundation::readWholeFile(path_, error);
    // The reason tells the two cases apart: a failed read that left one is an error, a failed read
    // without one means no events yet.
    if (!contents)
        return error && !error->empty() ? std::nullopt : std::optional<std::vector<Event>>(std::vector<Event>{});
    // A blank file counts as an empty calendar here, so it is not reported as damaged and set
    // aside.
    if (contents->find_first_not_of(" \t\r\n") == std::string::npos)
        return std::vector<Event>{};
    std::optional<std::vector<Event>> events = eventsFromICalendarText(*contents);
    if (!events && error)
        *error = "not an iCalendar file";
    return events;
}

}  // namespace calendar

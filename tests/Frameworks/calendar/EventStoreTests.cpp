/*
 * Exercises the event store through a real calendar file in a temporary folder: saving, reading
 * back, refusing bad events, and coping with missing or damaged files. Saving fills in the
 * identifier of the event it is handed, so a test can compare that same object with what the store
 * later returns. The last test covers the access request, whose answer arrives on another thread
 * and depends on a setting shared by all stores.
 */
#include "Frameworks/calendar/EventStore.h"
#include "Frameworks/calendar/ICalendarFile.h"

#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

namespace calendar {
namespace {

// Builds a ten-minute event that is not saved yet, so its identifier stays empty until a store
// accepts it.
Event alarmEvent(const EventStore& store, double start, std::string title)
{
    Event event = Event::eventWithEventStore(store);
    event.title = std::move(title);
    event.startDate = foundation::Date::withTimeIntervalSince1970(start);
    event.endDate = event.startDate.dateByAddingTimeInterval(600);
    event.timeZone = "Europe/Paris";
    event.addAlarm({-1.0});
    return event;
}

TEST(EventStore, SavedEventsReadBackThroughLibical)
{
    quorva::test::TemporaryDirectory folder;
    const auto store = EventStore::createWithFile(folder.file("calendar.ics"));
    Event first = alarmEvent(*store, 1'800'000'000, "Alarm Set via Quorva");
    // Comma, semicolon and backslash all need escaping in iCalendar text, so this title shows that
    // escaping on write and unescaping on read cancel out. The start is an hour after the first
    // event's.
    Event second = alarmEvent(*store, 1'800'003'600, "call home, then; buy bread\\milk");
    std::string error;
    ASSERT_TRUE(store->saveEventSpanError(first, Span::ThisEvent, &error)) << error;
    ASSERT_TRUE(store->saveEventSpanError(second, Span::ThisEvent, &error)) << error;
    EXPECT_FALSE(first.identifier.empty());
    EXPECT_NE(first.identifier, second.identifier);

    // A second store on the same path has to get its events from the file, not from the memory of
    // the first one.
    const std::vector<Event> events = EventStore::createWithFile(store->path())->events();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0], first);
    EXPECT_EQ(events[1], second);
    EXPECT_EQ(events[0].calendarTitle, "Calendar");
    EXPECT_EQ(events[0].endDate.timeIntervalSinceDate(events[0].startDate), 600);
    // The mask covers the set-id and sticky bits too, so the mode must be exactly 0600: nobody but
    // the owner may read the calendar.
    EXPECT_EQ(events[0].alarms, std::vector<Alarm>{{-1.0}});
    EXPECT_EQ(std::filesystem::status(store->path()).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
}

TEST(EventStore, RefusesEventsThatCannotBeAnEventAndKeepsTheFile)
{
    quorva::test::TemporaryDirectory folder;
    const auto store = EventStore::createWithFile(folder.file("calendar.ics"));
    Event kept = alarmEvent(*store, 1'800'000'000, "kept");
    ASSERT_TRUE(store->saveEventSpanError(kept, Span::ThisEvent, nullptr));

    Event untitled = alarmEvent(*store, 1'800'000'000, "");
    Event backwards = alarmEvent(*store, 1'800'000'000, "backwards");
    // Ends one second before it starts, the smallest step backwards in whole seconds.
    backwards.endDate = backwards.startDate.dateByAddingTimeInterval(-1);
    for (Event* event : {&untitled, &backwards}) {
        std::string error;
        EXPECT_FALSE(store->saveEventSpanError(*event, Span::ThisEvent, &error));
        EXPECT_FALSE(error.empty());
        // A refused event must not look saved, so it gets no identifier.
        EXPECT_TRUE(event->identifier.empty());
    }
    EXPECT_EQ(store->events().size(), 1u);
}

TEST(EventStore, AnUnreadableFileIsSetAsideNotOverwritten)
{
    quorva::test::TemporaryDirectory folder;
    const std::string path = folder.file("calendar.ics");
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // store opens the file.
    std::ofstream(path) << "this is no calendar";
    const auto store = EventStore::createWithFile(path);
    Event event = alarmEvent(*store, 1'800'000'000, "after the damage");
    ASSERT_TRUE(store->saveEventSpanError(event, Span::ThisEvent, nullptr));

    EXPECT_EQ(store->events(), std::vector<Event>{event});
    int keptCopies = 0;
    for (const auto& entry : std::filesystem::directory_iterator(folder.path())) {
        // Only the prefix of the set-aside name is fixed, so the folder is searched. Exactly one
        // copy must exist, with the damaged bytes unchanged.
        if (entry.path().filename().string().starts_with("calendar.ics.corrupt-")) {
            ++keptCopies;
            std::ifstream kept(entry.path());
            EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), "this is no calendar");
        }
    }
    EXPECT_EQ(keptCopies, 1);
}

TEST(EventStore, AMissingOrEmptyFileIsAnEmptyCalendar)
{
    quorva::test::TemporaryDirectory folder;
    EXPECT_TRUE(EventStore::createWithFile(folder.file("none.ics"))->events().empty());
    std::ofstream(folder.file("empty.ics")) << "\n";
    EXPECT_TRUE(EventStore::createWithFile(folder.file("empty.ics"))->events().empty());
    // An event outside a VCALENDAR is a parse failure, reported as no value. That differs from a
    // readable calendar with no events.
    EXPECT_FALSE(eventsFromICalendarText("BEGIN:VEVENT\nEND:VEVENT\n").has_value());
}

TEST(EventStore, AccessIsAnsweredOnAnotherThread)
{
    quorva::test::TemporaryDirectory folder;
    const auto store = EventStore::createWithFile(folder.file("calendar.ics"));
    for (const bool granted : {true, false}) {
        EventStore::setAccessGranted(granted);
        std::mutex mutex;
        std::condition_variable answered;
        std::optional<bool> answer;
        std::thread::id answeringThread;
        // The callback writes to locals of this loop pass, so the pass has to wait for it.
        // Notifying under the lock keeps the waiter from returning and destroying the condition
        // variable while notify_all is still running.
        store->requestAccessToEntityType(EntityType::Event, [&](bool value) {
            std::lock_guard lock(mutex);
            answer = value;
            answeringThread = std::this_thread::get_id();
            answered.notify_all();
        });
        std::unique_lock lock(mutex);
        // The predicate also covers an answer that came before the wait began, when the
        // notification itself would have been missed.
        ASSERT_TRUE(answered.wait_for(lock, std::chrono::seconds(10), [&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, granted);
        EXPECT_NE(answeringThread, std::this_thread::get_id());
    }
    // The setting is static and outlives this test, so it is left granted for whatever runs next.
    EventStore::setAccessGranted(true);
}

}  // namespace
}  // namespace calendar

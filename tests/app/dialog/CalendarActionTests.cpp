/*
 * Drives alarm and reminder conversations from the spoken words to the stored event. Words go into
 * a ContextHandler, its contexts ask for what is missing, and the tests compare the recorded event
 * strings and the contents of a temporary calendar file. Clock, time zone, device, store path and
 * main run loop are replaced for each test, so the expected texts and dates are fixed. A confirmed
 * request usually gets its calendar answer through the run loop, so say must be followed by
 * calendarAnswer before the outcome can be read. One table test skips the handler and hands
 * instructions straight to ReminderContext.
 */
#include "app/dialog/AlarmContext.h"
#include "app/dialog/ContextHandler.h"
#include "app/dialog/DateParser.h"
#include "app/dialog/ReminderContext.h"
#include "tests/app/dialog/FakeDevice.h"
#include "tests/app/dialog/TestContexts.h"
#include "tests/Frameworks/foundation/ScopedTimeZone.h"
#include "tests/support/TemporaryDirectory.h"
#include "Frameworks/calendar/EventStore.h"
#include "Frameworks/foundation/LogCapture.h"
#include "Frameworks/foundation/RunLoop.h"

#include <gtest/gtest.h>

#include <fstream>

namespace quorva {
namespace {

using Events = std::vector<std::string>;
using foundation::Date;

// Wednesday 9 January 2013, 15:00:00.75 UTC.
const Date kWednesdayAfternoon = Date::withTimeIntervalSince1970(1357743600.75);
// 14,400 seconds after 15:00:00 UTC, which is 19:00 on the same day.
const Date kWednesday7pm = Date::withTimeIntervalSince1970(1357758000);
// Exactly 24 hours after 15:00:00, without the 0.75 seconds of the fixed clock, so a start date
// equal to this also shows that the fraction was dropped.
const Date kThursday3pm = Date::withTimeIntervalSince1970(1357743600 + 86400);

class CalendarActionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        device.install();
        handler->setDelegate(&delegate);
        DateParser::setNowSource([] { return kWednesdayAfternoon; });
        calendar::EventStore::setStorePath(folder.file("calendar.ics"));
        // setMain hands back the loop it replaces, which TearDown needs to restore it. With a loop
        // of its own, a test does not run callbacks that an earlier one left waiting.
        previousLoop = foundation::RunLoop::setMain(foundation::RunLoop::create());
    }
    void TearDown() override
    {
        foundation::RunLoop::setMain(previousLoop);
        calendar::EventStore::setStorePath(calendar::EventStore::storePath());
        // The access setting is static and outlives the fixture, so a refusal set by one test
        // would otherwise reach the next.
        calendar::EventStore::setAccessGranted(true);
        DateParser::setNowSource(nullptr);
        IDeviceCapabilities::install(nullptr);
    }

    // Returns only what this one reply caused before provideInput came back, because the shared
    // log is cleared first. Takes a Value rather than a string so that a test can also answer with
    // a picked date.
    Events say(const foundation::Value& words)
    {
        test::events().clear();
        handler->provideInput(words);
        return test::events();
    }

    // What happened once the calendar has answered, if it was asked.
    Events calendarAnswer()
    {
        test::events().clear();
        // An empty context stack marks the request as over, whatever its outcome. The log was
        // cleared just before, so events of the preceding reply are not returned a second time.
        foundation::RunLoop::main().runUntil([this] { return handler->contextStack()->count() == 0; }, 10);
        return test::events();
    }

    // Reads through a store made for this call, from the store path in force at that moment; a
    // test that changed the path must set it back before asking.
    std::vector<calendar::Event> savedEvents() const { return calendar::EventStore::create()->events(); }

    test::FakeDevice device;
    test::TemporaryDirectory folder;
    ScopedTimeZone utc{"UTC"};
    std::shared_ptr<foundation::RunLoop> previousLoop;
    std::shared_ptr<ContextHandler> handler = std::make_shared<ContextHandler>();
    test::RecordingDelegate delegate;
};

TEST_F(CalendarActionTest, AlarmAsksTheTimeThenConfirmsAndWritesTheEvent)
{
    EXPECT_EQ(say("set an alarm"), (Events{"main context AlarmContext",
                                          "follow-up TimeContext asks 'When should I set an alarm?' and needs input"}));
    // 19:00 still lies ahead of the fixed 15:00, so the alarm falls on the same Wednesday and the
    // question names that day.
    EXPECT_EQ(say("7 PM"), (Events{"follow-up ConfirmationContext asks 'Shall I set an alarm at Wednesday 7:00 PM ?' "
                                   "and needs input"}));
    // Nothing is announced before the calendar has answered.
    EXPECT_EQ(say("yes"), Events{});
    EXPECT_EQ(calendarAnswer(), (Events{"finished 'Ok, I will set alarm at Wednesday 7:00 PM' spoken"}));

    const std::vector<calendar::Event> events = savedEvents();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].title, "Alarm Set via Quorva");
    EXPECT_EQ(events[0].startDate, kWednesday7pm);
    // 600 seconds, so the entry runs from 19:00 to 19:10.
    EXPECT_EQ(events[0].endDate.timeIntervalSinceDate(events[0].startDate), 600);
    EXPECT_EQ(events[0].alarms, std::vector<calendar::Alarm>{{-1.0}});
    EXPECT_EQ(events[0].timeZone, "UTC");
}

TEST_F(CalendarActionTest, TomorrowAddsOneDayToTodaysTimeNeverTwo)
{
    // 3 PM has just passed; without "tomorrow" it would already roll over.
    say("wake me tomorrow please");
    // The day was given in the first sentence and the hour only now, so "tomorrow" has to survive
    // the follow-up question.
    EXPECT_EQ(say("3 PM"), (Events{"follow-up ConfirmationContext asks 'Shall I set an alarm at tomorrow Wednesday "
                                   "3:00 PM ?' and needs input"}));
    say("yes");
    EXPECT_EQ(calendarAnswer(), (Events{"finished 'Ok, I will set alarm at tomorrow Wednesday 3:00 PM' spoken"}));
    ASSERT_EQ(savedEvents().size(), 1u);
    // 15:00:00 is already 0.75 seconds in the past. Rolling over for that and then adding a day
    // for "tomorrow" would give Friday; the stored start must be Thursday, one day ahead.
    EXPECT_EQ(savedEvents()[0].startDate, kThursday3pm);
}

TEST_F(CalendarActionTest, OutcomesOfTheCalendarDecideTheLastWords)
{
    struct Case {
        const char* name;
        bool accessGranted;
        bool writableStore;
        const char* reply;
        const char* finished;
    };
    // Each row changes one thing on the way to a saved event: the permission, the store or the
    // reply. The rows share one fixture, so permission and store path are set anew on each pass.
    const Case cases[] = {
        {"refused", false, true, "yes", "finished 'Sorry you are NOT allow quorva to access the calendar.' spoken"},
        {"save failed", true, false, "yes", "finished 'Error in event.' spoken"},
        {"declined", true, true, "not now", "finished 'Alarm not set.' spoken"},
    };
    for (const Case& c : cases) {
        calendar::EventStore::setAccessGranted(c.accessGranted);
        // A store path below a plain file cannot be written.
        std::ofstream(folder.file("plain")) << "x";
        calendar::EventStore::setStorePath(c.writableStore ? folder.file("calendar.ics") : folder.file("plain/cal.ics"));
        say("set an alarm");
        say("7 PM");
        Events events = say(c.reply);
        // The last words may come during the reply or only once the loop has run. Joining both
        // lists covers either case and still demands exactly one entry in total.
        for (const std::string& event : calendarAnswer())
            events.push_back(event);
        EXPECT_EQ(events, Events{c.finished}) << c.name;
    }
    // Reads the writable file, the one that the refused and the declined row could have written
    // to.
    calendar::EventStore::setStorePath(folder.file("calendar.ics"));
    EXPECT_TRUE(savedEvents().empty());
}

TEST_F(CalendarActionTest, OlderSystemsWriteAtOnceAndOnlyLogAFailure)
{
    // Starts from a copy of the fixture's device, so only the version differs from the other
    // tests. At 5.1 the closing words are recorded during the reply itself, without a turn of the
    // run loop, and a write that fails does not change them.
    test::FakeDevice older = device;
    older.version = "5.1";
    older.install();
    std::ofstream(folder.file("plain")) << "x";
    calendar::EventStore::setStorePath(folder.file("plain/cal.ics"));
    // Has to exist before the "yes", since the write and its log entry happen while that reply is
    // handled.
    foundation::LogCapture log;
    say("set an alarm");
    say("7 PM");
    EXPECT_EQ(say("yes"), (Events{"finished 'Ok, I will set alarm at Wednesday 7:00 PM' spoken"}));
    EXPECT_NE(log.text().find("Alarm couldn't be set : "), std::string::npos);
}

TEST_F(CalendarActionTest, ACancelledWriteStaysSilentAndWritesNothing)
{
    say("set an alarm");
    say("7 PM");
    say("yes");
    // The "yes" has asked the calendar, but the loop has not run since, so "cancel" arrives while
    // the answer is still outstanding.
    EXPECT_EQ(say("cancel"), (Events{"ended unfinished 'Action cancelled.' spoken"}));
    EXPECT_EQ(calendarAnswer(), Events{});
    // calendarAnswer stops as soon as the stack is empty, which can be before a pending calendar
    // callback runs. The extra loop time lets a late callback show itself in the log or in the
    // store.
    foundation::RunLoop::main().runFor(0.2);
    EXPECT_TRUE(test::events().empty());
    EXPECT_TRUE(savedEvents().empty());
}

TEST_F(CalendarActionTest, ReminderSplitsSubjectAndTime)
{
    struct Case {
        const char* instruction;
        std::optional<std::string> subject;
        std::optional<std::string> timeText;
    };
    // Subject and time may come in either order, and a missing part is an empty optional. In "to
    // meet Ann at the station at 6 pm" only the last "at" starts the time, so the subject keeps
    // "at the station". A time with "pm" keeps its wording, while "5 o'clock" and "5 o clock" both
    // become "5 PM".
    const Case cases[] = {
        {"to call home at 5 pm", "call home", "5 pm"},
        {"to meet Ann at the station at 6 pm", "meet Ann at the station", "6 pm"},
        {"at 5 pm to buy bread", "buy bread", "5 pm"},
        {"at 5 o'clock", std::nullopt, "5 PM"},
        {"for 5 o clock to water the plants", "water the plants", "5 PM"},
        {"to buy bread", "buy bread", std::nullopt},
    };
    for (const Case& c : cases) {
        auto reminder = std::make_shared<ReminderContext>();
        reminder->initWithInstruction(c.instruction);
        EXPECT_EQ(reminder->subject(), c.subject) << c.instruction;
        EXPECT_EQ(reminder->dateSourceString(), c.timeText) << c.instruction;
        // Text and date go together: an instruction without a time must not produce a date either.
        EXPECT_EQ(reminder->date().has_value(), c.timeText.has_value()) << c.instruction;
    }
}

TEST_F(CalendarActionTest, ReminderWithEverythingSaidConfirmsAndSaves)
{
    // Subject and time are both in the sentence, so the first question is already the
    // confirmation. It repeats the time as spoken, "5 pm", without a weekday.
    EXPECT_EQ(say("remind me to call home at 5 pm"),
              (Events{"main context ReminderContext",
                      "follow-up ConfirmationContext asks 'Shall I set a reminder at 5 pm ?' and needs input"}));
    say("yes");
    // The closing words join subject and time, while the stored title is the subject alone.
    EXPECT_EQ(calendarAnswer(), (Events{"finished 'Ok, I will remind you to call home at 5 pm' spoken"}));
    ASSERT_EQ(savedEvents().size(), 1u);
    EXPECT_EQ(savedEvents()[0].title, "call home");
}

TEST_F(CalendarActionTest, ReminderAsksDateThenSubjectThenConfirmation)
{
    EXPECT_EQ(say("remind me"), (Events{"main context ReminderContext",
                                       "follow-up DateContext asks 'When should I remind you?' and needs input"}));
    // The answer is a date object instead of words. It settles the time, so the next gap to ask
    // about is the subject.
    EXPECT_EQ(say(foundation::Value(kWednesday7pm)),
              (Events{"follow-up ContentContext asks 'What should I remind you about?' and needs input"}));
    // A picked date has no words of its own: the texts show weekday and time.
    EXPECT_EQ(say("buy milk"), (Events{"follow-up ConfirmationContext asks 'Shall I set a reminder at Wednesday 7:00 "
                                       "PM ?' and needs input"}));
    // A refusal finishes within the reply; no run loop turn is needed, and the store stays empty.
    EXPECT_EQ(say("no"), (Events{"finished 'Reminder not set.' spoken"}));
    EXPECT_TRUE(savedEvents().empty());
}

}  // namespace
}  // namespace quorva

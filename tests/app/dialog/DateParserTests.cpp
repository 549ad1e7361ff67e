/*
 * Fixes DateParser's clock and the time zone, then checks how spoken words become dates, day
 * strings and time text. The fixture tests ask for results relative to now, so the clock is set
 * before each of them and reset afterwards. The DateParserText tests do without the fixture,
 * because they compare plain text and ranges that do not depend on the current time.
 */
#include "app/dialog/DateParser.h"

#include "tests/Frameworks/foundation/ScopedTimeZone.h"
#include "Frameworks/foundation/DateFormatter.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using foundation::Date;

// Wednesday 9 January 2013, 15:00:00.75 UTC.
const Date kWednesdayAfternoon = Date::withTimeIntervalSince1970(1357743600.75);

class DateParserTest : public ::testing::Test {
protected:
    void SetUp() override { setNow(kWednesdayAfternoon); }
    // The now source is static and would outlive the fixture, so without this reset the fixed time
    // would leak into later tests.
    void TearDown() override { DateParser::setNowSource(nullptr); }

    static void setNow(Date now)
    {
        // The lambda holds its own copy of now, so it stays valid after setNow() has returned.
        DateParser::setNowSource([now] { return now; });
    }

    // Local time, so a wrong day shows as a readable date.
    static std::string local(const std::optional<DateWrapper>& wrapper)
    {
        // A missing result becomes "nil", so the tables can expect it as plain text.
        return wrapper ? foundation::DateFormatter("yyyy-MM-dd HH:mm:ss").stringFromDate(wrapper->date()) : "nil";
    }

    // Built before SetUp() runs and gone after TearDown(), so the expected local times do not
    // depend on the machine's zone.
    ScopedTimeZone utc{"UTC"};
};

TEST_F(DateParserTest, ClockTimeIsTheNextTimeOfDayToCome)
{
    struct Case {
        const char* text;
        const char* expected;
    };
    // Now is 15:00 on the 9th. 19:00 is still ahead and stays on that day, while 09:00 has passed
    // and moves to the 10th. 15:00 equals now to the second and already counts as passed.
    const Case cases[] = {
        {"7 PM", "2013-01-09 19:00:00"},
        {"07 pm", "2013-01-09 19:00:00"},
        // Passed already today, or just now: tomorrow.
        {"09 AM", "2013-01-10 09:00:00"},
        {"03 PM", "2013-01-10 15:00:00"},
        {"12 AM", "2013-01-10 00:00:00"},
        // Only the whole text counts.
        {"7:30", "nil"},
        {"at 7 PM", "nil"},
        {"7 PM tomorrow", "nil"},
        {"", "nil"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(local(DateParser::dateFromString(c.text)), c.expected) << c.text;
    // The source string keeps the text as it was given, with its zero and lower case.
    EXPECT_EQ(DateParser::dateFromString("07 pm")->sourceString(), "07 pm");
}

TEST_F(DateParserTest, CallerThatAddsTomorrowItselfGetsToday)
{
    // 09:00 is six hours in the past and would normally move to the 10th. Callers that add a day
    // themselves need it left on the 9th, or they would end up a day late.
    EXPECT_EQ(local(DateParser::dateFromString("09 AM", DateParser::PassedTime::StaysToday)), "2013-01-09 09:00:00");
    EXPECT_EQ(local(DateParser::dateFromString("7 PM", DateParser::PassedTime::StaysToday)), "2013-01-09 19:00:00");
}

TEST_F(DateParserTest, TodayIsTheLocalDayNotTheUtcDay)
{
    // Replaces the fixture's UTC zone until the end of this test.
    const ScopedTimeZone newYork("America/New_York");
    // 02:00 UTC on the 10th is still 21:00 on the 9th in New York.
    setNow(Date::withTimeIntervalSince1970(1357783200));
    // 23:00 on the 9th in New York is 04:00 UTC on the 10th. Taking the day from UTC would give
    // the 10th here.
    EXPECT_EQ(local(DateParser::dateFromString("11 PM")), "2013-01-09 23:00:00");
}

TEST_F(DateParserTest, WeekdaysAndTomorrowNameADayFromToday)
{
    struct Case {
        const char* text;
        const char* day;
    };
    // Counted from Wednesday the 9th: Monday is five days on, and text without a day word gives
    // today instead of failing. A weekday outranks "tomorrow", so "friday tomorrow" is the 11th
    // and not the 10th.
    const Case cases[] = {
        {"next monday", "2013-01-14"},
        {"Wednesday", "2013-01-16"},  // today's weekday means a week ahead
        {"tomorrow", "2013-01-10"},
        {"soon", "2013-01-09"},
        {"monday and sunday", "2013-01-13"},  // Sunday is looked for first
        {"friday tomorrow", "2013-01-11"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DateParser::formattedDateString(c.text), c.day) << c.text;
}

TEST_F(DateParserTest, InSoManyUnitsCountsFromNowToTheSecond)
{
    // The clock was set to .75 seconds past; the fraction is dropped, so the differences below are
    // whole seconds.
    const Date now = DateParser::currentSystemTime();
    EXPECT_EQ(now.timeIntervalSince1970(), 1357743600.0);

    // The unit matches whatever its case, and 2 hours give 2 * 3600 = 7200 seconds. The source
    // string holds just the matched phrase, without "remind me".
    const std::optional<DateWrapper> inTwoHours = DateParser::dateWithInKeywordDateStr("Hours", "remind me in 2 hours");
    ASSERT_TRUE(inTwoHours);
    EXPECT_EQ(inTwoHours->date().timeIntervalSinceDate(now), 7200);
    EXPECT_EQ(inTwoHours->sourceString(), "in 2 hours");

    EXPECT_EQ(DateParser::dateWithInKeywordDateStr("minutes", "in 15 minutes")->date().timeIntervalSinceDate(now), 900);
    // A number that is not accepted gives no date at all, not one capped at some limit.
    EXPECT_FALSE(DateParser::dateWithInKeywordDateStr("minutes", "in 59 minutes"));
    // A unit word is matched as written, never as a pattern.
    EXPECT_FALSE(DateParser::dateWithInKeywordDateStr("min.*", "in 5 minutes"));
}

TEST(DateParserText, SpokenTimesBecomeTwentyFourHourText)
{
    // An afternoon hour gains 12, so "10 30 pm" becomes 22:30, and a missing minute part becomes
    // ":00". Text without am or pm comes back unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"12 am", "12:00"}, {"5 pm", "17:00"}, {"12 PM", "12:00"}, {"10 30 am", "10:30"}, {"10 30 pm", "22:30"}, {"5", "5"},
    };
    for (const auto& [spoken, expected] : cases)
        EXPECT_EQ(DateParser::formattedTimeString(spoken), expected) << spoken;
}

TEST(DateParserText, DateStringStartsAtTheFirstDigitWithTheDayWordBehind)
{
    // Cutting "tomorrow at 5 pm" at the first digit would lose the day, so the day word is put at
    // the end. In "at 5 pm today" it already follows the time and must not appear twice. Without a
    // digit there is no result, even if a weekday is named.
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"tomorrow at 5 pm", "5 pm tomorrow"},
        {"remind me at 6 pm", "6 pm"},
        {"at 5 pm today", "5 pm today"},
        {"call home on Monday", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(DateParser::preprocessDateString(text), expected) << text;
}

TEST(DateParserText, FindsTheFirstSpokenClockTime)
{
    // Ranges are start and length: "10 30 am" starts at index 11 and has 8 characters, so the
    // minutes belong to the match.
    EXPECT_EQ(DateParser::rangeOfTimeString("wake me at 10 30 am please"), (foundation::Range{11, 8}));
    EXPECT_EQ(DateParser::rangeOfTimeString("at 5 PM and 6 PM"), (foundation::Range{3, 4}));
    // Only digits count as a time; a spelled-out hour is not found.
    EXPECT_EQ(DateParser::rangeOfTimeString("at five"), foundation::Range::none());
}

}  // namespace
}  // namespace quorva

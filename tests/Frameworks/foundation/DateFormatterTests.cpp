/*
 * Formats one local evening through a table of patterns in three zones, then parses text back into
 * dates. Expected dates mostly come from Calendar under the same ScopedTimeZone, so formatter and
 * calendar must agree on the process zone.
 */
#include "Frameworks/foundation/DateFormatter.h"

#include "Frameworks/foundation/Calendar.h"
#include "tests/Frameworks/foundation/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {

// Monday 2013-04-08 19:05:09 in the given zone.
Date mondayEvening() { return Calendar().dateFromComponents({2013, 4, 8, 19, 5, 9}); }

}  // namespace

TEST(DateFormatter, FormatsThePatternsTheAppUses) {
    struct Case { const char* pattern; const char* expected; };
    const Case cases[] = {
        {"h:mm aaa", "7:05 PM"},
        {"yyyy-MM-dd", "2013-04-08"},
        {"yyyy-MM-dd hh:mm:ss", "2013-04-08 07:05:09"},
        {"HH:mm", "19:05"},
        {"hh a", "07 PM"},
        {"EEEE", "Monday"},
    };
    for (const char* zone : {"UTC", "America/New_York", "Asia/Kolkata"}) {
        ScopedTimeZone tz(zone);
        const Date date = mondayEvening();
        for (const auto& c : cases) EXPECT_EQ(DateFormatter(c.pattern).stringFromDate(date), c.expected) << zone << " " << c.pattern;
    }
}

TEST(DateFormatter, HourAndMarkerParseOnlyAWholeMatch) {
    ScopedTimeZone tz("America/New_York");
    const DateFormatter format("hh a");
    // Fields that the pattern lacks default to 1970-01-01, 00:00:00 local time.
    const Date sevenPm = Calendar().dateFromComponents({1970, 1, 1, 19, 0, 0});
    for (const char* text : {"07 PM", "7 PM", "7 pm"}) {
        const auto parsed = format.dateFromString(text);
        ASSERT_TRUE(parsed) << text;
        EXPECT_EQ(*parsed, sevenPm) << text;
    }
    // On the 12-hour clock 12 AM is hour 0.
    EXPECT_EQ(format.dateFromString("12 AM"), Calendar().dateFromComponents({1970, 1, 1, 0, 0, 0}));
    for (const char* text : {"7:30", "at 7 PM", "7 PM tomorrow", "5:30 pm", "five pm", "13 PM", "", "7PM "})
        EXPECT_FALSE(format.dateFromString(text)) << text;
}

TEST(DateFormatter, ParsesFullDatesInTheProcessZone) {
    ScopedTimeZone tz("Asia/Kolkata");
    EXPECT_EQ(DateFormatter("yyyy-MM-dd hh:mm:ss").dateFromString("2013-04-08 07:05:09"),
              Date::withTimeIntervalSince1970(1365384909));  // 01:35:09 UTC
    // 19:05 is 68700 seconds into the day and the zone is 19800 seconds ahead of UTC, which leaves
    // 48900, or 13:35 UTC.
    EXPECT_EQ(DateFormatter("HH:mm").dateFromString("19:05"), Date::withTimeIntervalSince1970(68700 - 19800));
    // The parser refuses a day that does not exist, whereas Calendar::dateFromComponents rolls it
    // over into the next month.
    EXPECT_FALSE(DateFormatter("yyyy-MM-dd").dateFromString("2013-02-30"));
}

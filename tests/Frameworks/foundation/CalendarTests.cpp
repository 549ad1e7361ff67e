/*
 * Breaks one fixed instant into local fields in three zones, builds dates back from fields, and
 * does day and hour arithmetic across a clock change. ScopedTimeZone is set up before each
 * Calendar, because the calendar takes its zone from the process.
 */
#include "Frameworks/foundation/Calendar.h"

#include "tests/Frameworks/foundation/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Calendar, BreaksAnInstantIntoLocalFields) {
    // 15803 whole days make 1365379200 seconds, and the remaining 68709 are 19:05:09; the extra
    // 0.75 does not show in the fields.
    const Date instant = Date::withTimeIntervalSince1970(1365447909.75);  // Monday 2013-04-08 19:05:09.75 UTC
    struct Case { const char* zone; DateComponents expected; };
    // The last field is the weekday, counted from Sunday as 1, so Monday is 2.
    const Case cases[] = {
        {"UTC", {2013, 4, 8, 19, 5, 9, 2}},
        {"America/New_York", {2013, 4, 8, 15, 5, 9, 2}},
        {"Pacific/Auckland", {2013, 4, 9, 7, 5, 9, 3}},  // already Tuesday
    };
    for (const auto& c : cases) {
        ScopedTimeZone tz(c.zone);
        const Calendar calendar;
        EXPECT_EQ(calendar.timeZoneId(), c.zone);
        EXPECT_EQ(calendar.components(instant), c.expected) << c.zone;
        EXPECT_EQ(calendar.weekday(instant), c.expected.weekday);
    }
}

TEST(Calendar, BuildsDatesFromFieldsAndRollsOverflowOver) {
    ScopedTimeZone tz("America/New_York");
    const Calendar calendar;
    EXPECT_EQ(calendar.dateFromComponents({2013, 4, 8, 15, 5, 9}), Date::withTimeIntervalSince1970(1365447909));
    EXPECT_EQ(calendar.dateFromComponents({2012, 13, 1, 0, 0, 0}), calendar.dateFromComponents({2013, 1, 1, 0, 0, 0}));
    // 2013 is no leap year, so 29 February rolls over to 1 March.
    EXPECT_EQ(calendar.components(calendar.dateFromComponents({2013, 2, 29, 12, 0, 0})).day, 1);
}

TEST(Calendar, DayArithmeticKeepsTheWallClockAcrossDaylightSaving) {
    ScopedTimeZone tz("America/New_York");
    const Calendar calendar;
    // The clocks went forward on 2013-03-10: that calendar day had 23 hours.
    const Date saturdayNoon = calendar.dateFromComponents({2013, 3, 9, 12, 0, 0});
    const Date sundayNoon = calendar.dateByAddingDays(saturdayNoon, 1);
    EXPECT_EQ(calendar.components(sundayNoon), (DateComponents{2013, 3, 10, 12, 0, 0, 1}));
    EXPECT_DOUBLE_EQ(sundayNoon.timeIntervalSinceDate(saturdayNoon), 23 * 3600.0);
    // Hours count elapsed time, so this lands on 13:00 on Sunday.
    EXPECT_DOUBLE_EQ(calendar.dateByAddingHours(saturdayNoon, 24).timeIntervalSinceDate(saturdayNoon), 24 * 3600.0);
    // Forty days before 9 March is 28 January.
    EXPECT_EQ(calendar.components(calendar.dateByAddingDays(saturdayNoon, -40)).month, 1);
}

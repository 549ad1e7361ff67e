/*
 * Checks the table that turns calendar numbers into identifiers and back, and how the system
 * version limits it. Numbers without an entry give null, and identifiers without one give 0.
 */
#include "PlatformDependent/iPhonePlayer/NotificationCalendarTable.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
TEST(NotificationCalendarTableTest, NumbersAndIdentifiersMapBothWays)
{
    const NotificationCalendarTable table("6.1");
    for (int index = 0; index < NotificationCalendarTable::kSize; ++index)
    {
        // Asserted, because the next line passes this pointer on to IndexOf.
        ASSERT_NE(table.IdentifierAt(index), nullptr) << index;
        EXPECT_EQ(table.IndexOf(table.IdentifierAt(index)), index);
    }
    EXPECT_STREQ(table.IdentifierAt(0), "gregorian");
    EXPECT_STREQ(table.IdentifierAt(3), "hebrew");
    EXPECT_STREQ(table.IdentifierAt(10), "iso8601");
    EXPECT_EQ(table.IdentifierAt(11), nullptr);
    EXPECT_EQ(table.IdentifierAt(-1), nullptr);
    // An unknown identifier gives 0, the same answer as "gregorian", so a caller cannot tell the
    // two apart.
    EXPECT_EQ(table.IndexOf("coptic"), 0);
}

TEST(NotificationCalendarTableTest, TheLastFourNeedSystemVersionFour)
{
    struct Case
    {
        const char* version;
        bool hasLastFour;
    };
    // "3.10" and "10.0" need a comparison by numeric parts: as text, "10.0" would sort before
    // "4.0".
    for (const Case& c : {Case{"3.2", false}, Case{"3.10", false}, Case{"4.0", true}, Case{"10.0", true}})
    {
        SCOPED_TRACE(c.version);
        const NotificationCalendarTable table(c.version);
        EXPECT_STREQ(table.IdentifierAt(6), "japanese");
        EXPECT_EQ(table.IdentifierAt(7) != nullptr, c.hasLastFour);
        EXPECT_EQ(table.IdentifierAt(10) != nullptr, c.hasLastFour);
        EXPECT_EQ(table.IndexOf("persian"), c.hasLastFour ? 8 : 0);
    }
}
} // namespace

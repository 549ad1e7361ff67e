/*
 * Checks how a question's date becomes text and how records sort by it. Times are seconds since
 * 1970, and the text test first fixes the time zone to UTC, since the same instant can fall on
 * another day elsewhere.
 */
#include "app/dialog/QuestionDate.h"

#include "tests/Frameworks/foundation/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace quorva {
namespace {

QuestionDate askedAt(double secondsSince1970)
{
    QuestionDate record;
    record.setQuestionDate(foundation::Date::withTimeIntervalSince1970(secondsSince1970));
    return record;
}

TEST(QuestionDate, DayTextHasNoLeadingZeros)
{
    const ScopedTimeZone utc("UTC");
    // 5 January 2013, noon.
    EXPECT_EQ(QuestionDate::questionDateFromDate(foundation::Date::withTimeIntervalSince1970(1357387200)), "2013-1-5");
}

TEST(QuestionDate, SortsNewestFirst)
{
    std::vector<QuestionDate> records = {askedAt(100), askedAt(300), askedAt(200)};
    // Ascending puts a first, so compare must report it when a is the newer record: 300, 200, 100.
    std::sort(records.begin(), records.end(), [](const QuestionDate& a, const QuestionDate& b) {
        return a.compare(b) == foundation::ComparisonResult::Ascending;
    });
    EXPECT_EQ(records[0].questionDate().timeIntervalSince1970(), 300);
    EXPECT_EQ(records[2].questionDate().timeIntervalSince1970(), 100);
    EXPECT_EQ(askedAt(5).compare(askedAt(5)), foundation::ComparisonResult::Same);
}

}  // namespace
}  // namespace quorva

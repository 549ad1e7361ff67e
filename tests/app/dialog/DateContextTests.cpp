#include "app/dialog/DateContext.h"
#include "app/dialog/DateParser.h"
#include "app/dialog/TimeContext.h"

#include "tests/app/dialog/FollowUpParent.h"
#include "tests/Frameworks/foundation/ScopedTimeZone.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

using foundation::Date;

// Wednesday 9 January 2013, 15:00 UTC.
const Date kNow = Date::withTimeIntervalSince1970(1357743600);

class DateFollowUpTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DateParser::setNowSource([] { return kNow; });
    }
    void TearDown() override { DateParser::setNowSource(nullptr); }

    // Runs the same answers through the date and the time follow-up.
    template <class FollowUp>
    void expectAnswersRead()
    {
        const auto parent = std::make_shared<test::FollowUpParent>();

        // A date picked on the screen is the user's day: it is kept as it is.
        const Date picked = Date::withTimeIntervalSince1970(1000000000);
        auto question = parent->makeFollowUp<FollowUp>();
        EXPECT_TRUE(question->execute(picked));
        EXPECT_EQ(question->date(), picked);

        // Spoken times are read for today (19:00 is still to come).
        question = parent->makeFollowUp<FollowUp>();
        EXPECT_TRUE(question->execute("7 PM"));
        EXPECT_EQ(question->date(), kNow.dateByAddingTimeInterval(4 * 3600));

        // Words that are no time clear the date and leave the question open.
        EXPECT_FALSE(question->execute("at 7 PM"));
        EXPECT_FALSE(question->date());

        // A refusal or an object of another kind changes nothing.
        question = parent->makeFollowUp<FollowUp>();
        question->setDate(picked);
        EXPECT_FALSE(question->execute("no"));
        EXPECT_FALSE(question->execute(42));
        EXPECT_EQ(question->date(), picked);
    }

    ScopedTimeZone utc{"UTC"};
};

TEST_F(DateFollowUpTest, DateContextReadsPickedDatesAndSpokenTimes)
{
    expectAnswersRead<DateContext>();
}

TEST_F(DateFollowUpTest, TimeContextReadsPickedDatesAndSpokenTimes)
{
    expectAnswersRead<TimeContext>();
}

TEST_F(DateFollowUpTest, OffsetTextAndFixedFormats)
{
    for (const char* text : {"+130", "-045"})
        EXPECT_TRUE(DateContext::validateInputWithString(text)) << text;
    for (const char* text : {"130", "+1300", "+13a", "x+130"})
        EXPECT_FALSE(TimeContext::validateInputWithString(text)) << text;

    EXPECT_EQ(DateContext::dataFromString("2013-01-09 07:30:00"), Date::withTimeIntervalSince1970(1357716600));
    EXPECT_EQ(TimeContext::dataFromString("19:30"), Date::withTimeIntervalSince1970(19 * 3600 + 1800));
    EXPECT_FALSE(TimeContext::dataFromString("7 PM"));
}

}  // namespace
}  // namespace quorva

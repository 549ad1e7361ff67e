/*
 * Puts question dates in newest-first order and writes a day as unpadded text.
 */
#include "app/dialog/QuestionDate.h"

#include "Frameworks/foundation/Calendar.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

foundation::ComparisonResult QuestionDate::compare(const QuestionDate& other) const
{
    // The later date ranks first: 6 January compared with 5 January gives Ascending, so an
    // ascending sort puts the 6th on top.
    if (other.questionDate_ < questionDate_)
        return foundation::ComparisonResult::Ascending;
    if (questionDate_ < other.questionDate_)
        return foundation::ComparisonResult::Descending;
    return foundation::ComparisonResult::Same;
}

std::string QuestionDate::questionDateFromDate(const foundation::Date& date)
{
    const foundation::DateComponents day = foundation::Calendar().components(date);
    return foundation::formatString("%d-%d-%d", day.year, day.month, day.day);
}

}  // namespace quorva

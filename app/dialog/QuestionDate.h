#pragma once
// The day a question was asked, kept with its display text; records sort
// newest first.

#include "Frameworks/foundation/Date.h"
#include "Frameworks/foundation/StringUtils.h"

#include <string>

namespace quorva {

class QuestionDate {
public:
    // Orders newest first: other's date compared with this one's.
    foundation::ComparisonResult compare(const QuestionDate& other) const;
    // Year, month and day without leading zeros: "2013-1-5".
    static std::string questionDateFromDate(const foundation::Date& date);

    const foundation::Date& questionDate() const { return questionDate_; }
    void setQuestionDate(foundation::Date date) { questionDate_ = date; }
    const std::string& questionDateString() const { return questionDateString_; }
    void setQuestionDateString(std::string text) { questionDateString_ = std::move(text); }

private:
    foundation::Date questionDate_;
    std::string questionDateString_;
};

}  // namespace quorva

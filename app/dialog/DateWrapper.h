#pragma once
// A date read from the user's words, with the words it came from.

#include "Frameworks/foundation/Date.h"

#include <string>

namespace quorva {

class DateWrapper {
public:
    DateWrapper(foundation::Date date, std::string sourceString)
        : date_(date), sourceString_(std::move(sourceString))
    {
    }

    const foundation::Date& date() const { return date_; }
    void setDate(foundation::Date date) { date_ = date; }
    const std::string& sourceString() const { return sourceString_; }
    void setSourceString(std::string text) { sourceString_ = std::move(text); }

private:
    foundation::Date date_;
    std::string sourceString_;
};

}  // namespace quorva

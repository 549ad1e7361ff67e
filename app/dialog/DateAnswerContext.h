#pragma once
// What the date and the time follow-ups share: how they read an answer. A
// date picked on the screen is taken as it is; usable text goes through the
// date parser (and clears the date when it does not parse); anything else
// changes nothing.

#include "app/dialog/Context.h"
#include "app/dialog/DateParser.h"
#include "Frameworks/foundation/Date.h"

#include <optional>
#include <string>

namespace quorva {

class DateAnswerContext : public Context {
public:
    // Stores the answer's date; the status is 1 once there is one.
    bool execute(const foundation::Value& input) override;

    // A sign and three digits ("+130", "-045") as the whole text.
    static bool validateInputWithString(const std::string& text);

    const std::optional<foundation::Date>& date() const { return date_; }
    void setDate(std::optional<foundation::Date> date) { date_ = date; }
    // How a spoken time that has already passed today is read; a parent that
    // moves the date a day ahead itself keeps it on today.
    void setPassedTime(DateParser::PassedTime rule) { passedTime_ = rule; }

protected:
    DateAnswerContext() = default;

private:
    std::optional<foundation::Date> date_;
    DateParser::PassedTime passedTime_ = DateParser::PassedTime::MovesToTomorrow;
};

}  // namespace quorva

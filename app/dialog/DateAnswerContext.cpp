/*
 * Stores the answer to a date or time question with its status, then hands the same input on to
 * the base class in every case.
 */
#include "app/dialog/DateAnswerContext.h"

#include "app/dialog/Constants.h"
#include "app/dialog/UsableText.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

bool DateAnswerContext::execute(const foundation::Value& input)
{
    if (const foundation::Date* picked = input.date()) {
        date_ = *picked;
        setStatus(1);
    } else if (const std::optional<std::string> text = usableText(input)) {
        APP_LOG("%s", text->c_str());
        // At 20:00 the default rule reads "7 PM" as 19:00 tomorrow, while StaysToday keeps it on
        // today.
        const std::optional<DateWrapper> parsed = DateParser::dateFromString(*text, passedTime_);
        date_ = parsed ? std::optional<foundation::Date>(parsed->date()) : std::nullopt;
        setStatus(date_ ? 1 : 0);
    }
    // Runs last, so the base class works with the date and status just set.
    return Context::execute(input);
}

bool DateAnswerContext::validateInputWithString(const std::string& text)
{
    static const std::string pattern = "^([+-]{1})([0-9]{3})$";
    const std::optional<foundation::Regex> regex = Constants::regexForFormat(pattern);
    if (!regex) {
        APP_LOG("error %s", ("cannot build the expression " + pattern).c_str());
        return false;
    }
    return regex->firstMatch(text).has_value();
}

}  // namespace quorva

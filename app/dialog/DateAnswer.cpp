/*
 * Turns a follow-up's answer into a date with a matching status, and tests text for a signed
 * three-digit form. A picked date skips the parser; words go through DateParser under its default
 * rule for passed times.
 */
#include "app/dialog/DateAnswer.h"

#include "app/dialog/Constants.h"
#include "app/dialog/Context.h"
#include "app/dialog/DateParser.h"
#include "app/dialog/UsableText.h"
#include "Frameworks/foundation/Log.h"

namespace quorva {

void readDateAnswer(const foundation::Value& input, std::optional<foundation::Date>& date, Context& followUp)
{
    if (const foundation::Date* picked = input.date()) {
        date = *picked;
        followUp.setStatus(1);
    } else if (const std::optional<std::string> text = usableText(input)) {
        APP_LOG("%s", text->c_str());
        const std::optional<DateWrapper> parsed = DateParser::dateFromString(*text);
        // A failed parse clears an earlier date too, so status 0 is not left beside a stale one.
        date = parsed ? std::optional<foundation::Date>(parsed->date()) : std::nullopt;
        followUp.setStatus(date ? 1 : 0);
    }
}

bool isSignedThreeDigitText(const std::string& text)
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

#include "app/dialog/TimeContext.h"

#include "app/dialog/DateAnswer.h"
#include "Frameworks/foundation/DateFormatter.h"

namespace quorva {

bool TimeContext::execute(const foundation::Value& input)
{
    readDateAnswer(input, date_, *this);
    return Context::execute(input);
}

bool TimeContext::validateInputWithString(const std::string& text)
{
    return isSignedThreeDigitText(text);
}

std::optional<foundation::Date> TimeContext::dataFromString(const std::string& text)
{
    return foundation::DateFormatter("HH:mm", "en_US").dateFromString(text);
}

}  // namespace quorva

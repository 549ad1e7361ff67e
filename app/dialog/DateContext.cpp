#include "app/dialog/DateContext.h"

#include "app/dialog/DateAnswer.h"
#include "Frameworks/foundation/DateFormatter.h"

namespace quorva {

bool DateContext::execute(const foundation::Value& input)
{
    readDateAnswer(input, date_, *this);
    return Context::execute(input);
}

bool DateContext::validateInputWithString(const std::string& text)
{
    return isSignedThreeDigitText(text);
}

std::optional<foundation::Date> DateContext::dataFromString(const std::string& text)
{
    return foundation::DateFormatter("yyyy-MM-dd hh:mm:ss", "en_US").dateFromString(text);
}

}  // namespace quorva

/*
 * Reads a 24-hour time such as 18:05 under a fixed en_US locale.
 */
#include "app/dialog/TimeContext.h"

#include "Frameworks/foundation/DateFormatter.h"

namespace quorva {

std::optional<foundation::Date> TimeContext::dataFromString(const std::string& text)
{
    return foundation::DateFormatter("HH:mm", "en_US").dateFromString(text);
}

}  // namespace quorva

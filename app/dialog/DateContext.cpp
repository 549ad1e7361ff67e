/*
 * Reads fixed-layout date text through a US English formatter; text it cannot read gives no date.
 */
#include "app/dialog/DateContext.h"

#include "Frameworks/foundation/DateFormatter.h"

namespace quorva {

std::optional<foundation::Date> DateContext::dataFromString(const std::string& text)
{
    return foundation::DateFormatter("yyyy-MM-dd hh:mm:ss", "en_US").dateFromString(text);
}

}  // namespace quorva

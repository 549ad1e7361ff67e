/*
 * Wraps the foundation string helpers with the options the dialog code compares and quotes by.
 */
#include "app/dialog/StringComparison.h"

#include "Frameworks/foundation/StringUtils.h"

namespace quorva {

bool containsString(std::string_view text, std::string_view other)
{
    return foundation::rangeOfString(text, other, foundation::StringOptions::CaseInsensitive).found();
}

bool alike(std::string_view text, std::string_view other)
{
    return foundation::compare(text, other, foundation::StringOptions::CaseInsensitive) ==
           foundation::ComparisonResult::Same;
}

std::string removeQuotes(std::string_view text)
{
    // Double quotes go wherever they stand, not just at the ends.
    return foundation::replacingOccurrences(text, "\"", "");
}

std::string addQuotes(std::string_view text)
{
    std::string quoted;
    quoted.reserve(text.size() + 2);
    quoted.push_back('"');
    // Inner quotes are dropped before the outer pair closes, so "jazz" live becomes "jazz live"
    // and quoting twice changes nothing.
    quoted += removeQuotes(text);
    quoted.push_back('"');
    return quoted;
}

}  // namespace quorva

/*
 * Accepts text as a number only if all of it, apart from spaces at the ends, is one finite value.
 */
#include "Frameworks/location/FiniteNumber.h"

#include <charconv>
#include <cmath>

namespace location {

std::optional<double> finiteNumber(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops without an error at trailing text such as "1.5x", and it accepts "inf" and
    // "nan".
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

}  // namespace location

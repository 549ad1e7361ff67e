#pragma once
// The UTC timestamp text JSON and plist files carry dates as:
// "2024-03-05T19:05:00Z", whole seconds.

#include "Frameworks/foundation/Date.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// Fractions of a second are dropped (rounded towards the past).
std::string iso8601String(const Date& date);
// nullopt unless the whole text is such a timestamp naming a real instant.
std::optional<Date> iso8601Date(std::string_view text);

}  // namespace foundation

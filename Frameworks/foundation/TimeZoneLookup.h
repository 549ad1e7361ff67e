#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// The identifier of the time zone with this name, or none when the zone data
// does not know it.
std::optional<std::string> knownTimeZoneNamed(std::string_view name);

}  // namespace foundation

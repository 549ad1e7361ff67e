#pragma once
// Numbers in the location scripts: a finite decimal, blanks allowed around it.

#include <optional>
#include <string_view>

namespace location {

std::optional<double> finiteNumber(std::string_view text);

}  // namespace location

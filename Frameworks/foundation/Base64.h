#pragma once
// Standard base64 (RFC 4648 alphabet, with padding), as plist <data> and JSON
// data values carry bytes.

#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

std::string base64Encode(std::string_view bytes);
std::string base64Encode(const Data& bytes);

// Whitespace between the characters is skipped, because plist writers wrap
// long data over several lines. Any other character outside the alphabet, or
// a length that does not end on a whole group, gives nullopt. Missing trailing
// padding is accepted.
std::optional<Data> base64Decode(std::string_view text);

}  // namespace foundation

#pragma once
// JSON reading and writing for the one value type.

#include "Frameworks/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// nullopt when the text is not JSON (including trailing garbage, invalid
// UTF-8 and nesting deeper than any reply the app reads). Objects keep the
// order of their keys in the text; a repeated key keeps its first place and
// takes the last value. Integers that fit 64 bits stay integers.
std::optional<Value> jsonParse(std::string_view text);

// Integers stay integers and reals stay reals; dates become UTC ISO-8601
// strings, data becomes base64, object references become null. Pretty output
// indents by two spaces.
std::string jsonWrite(const Value& value, bool pretty = false);

}  // namespace foundation

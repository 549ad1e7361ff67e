#pragma once
// Fresh random identifiers for device keys and conversation ids.

#include <string>

namespace foundation {

// A new random (version 4) UUID as 32 upper-case hexadecimal digits, without hyphens.
std::string uuidHexString();

}  // namespace foundation

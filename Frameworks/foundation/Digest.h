#pragma once
// Message digests as lower-case hexadecimal text (two digits per byte, in byte
// order), for identifiers and cache file names, not for security.

#include <string>
#include <string_view>

namespace foundation {

std::string md5Hex(std::string_view bytes);
std::string sha1Hex(std::string_view bytes);

}  // namespace foundation

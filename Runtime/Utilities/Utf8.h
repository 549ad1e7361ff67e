#pragma once

#include <cstdint>
#include <string_view>

#include "Runtime/Utilities/dynamic_array.h"

// Whether the bytes are well-formed UTF-8: no stray continuation bytes, no
// overlong forms, no surrogates and nothing past U+10FFFF.
bool IsValidUtf8(std::string_view text);

// The text as UTF-16 code units. An ill-formed sequence leaves out empty and
// gives false; a sequence cut off at the end ends the text before it.
bool ConvertUTF8ToUTF16String(std::string_view text, dynamic_array<std::uint16_t>& out);

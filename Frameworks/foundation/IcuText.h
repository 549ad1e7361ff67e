#pragma once
// Conversions between the app's UTF-8 strings and ICU's UTF-16 strings. Bytes
// that are not UTF-8 become U+FFFD on the way in.

#include <unicode/unistr.h>

#include <string>
#include <string_view>

namespace foundation {

inline icu::UnicodeString toIcuString(std::string_view utf8) {
    return icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
}

inline std::string fromIcuString(const icu::UnicodeString& text) {
    std::string out;
    text.toUTF8String(out);
    return out;
}

}  // namespace foundation

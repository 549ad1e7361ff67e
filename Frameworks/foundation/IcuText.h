#pragma once
// Conversions between the app's UTF-8 strings and ICU's UTF-16 strings. Bytes
// that are not UTF-8 become U+FFFD on the way in.

#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <limits>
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

// Well-formed UTF-8: no stray or overlong bytes, surrogates or code points
// past U+10FFFF.
inline bool isValidUtf8(std::string_view text) {
    if (text.size() > static_cast<std::size_t>(std::numeric_limits<int32_t>::max())) return false;
    const auto length = static_cast<int32_t>(text.size());
    for (int32_t i = 0; i < length;) {
        UChar32 c;
        U8_NEXT(text.data(), i, length, c);
        if (c < 0) return false;
    }
    return true;
}

}  // namespace foundation

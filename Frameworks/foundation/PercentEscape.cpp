/*
 * Escapes text byte by byte against lookup tables built at compile time, one per set of characters
 * to keep, and decodes %XX sequences back. The public escape functions share one loop and differ
 * in the table they pass.
 */
#include "Frameworks/foundation/PercentEscape.h"

#include "Frameworks/foundation/IcuText.h"

#include <array>

namespace foundation {

namespace {

using KeptBytes = std::array<bool, 256>;

constexpr KeptBytes keptBytes(std::string_view punctuation) {
    KeptBytes kept{};
    for (int c = 0; c < 256; ++c)
        kept[static_cast<std::size_t>(c)] = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    for (char c : punctuation) kept[static_cast<unsigned char>(c)] = true;
    return kept;
}

constexpr KeptBytes kQueryValueBytes = keptBytes("-._~!$'()*,;/?:@+");
constexpr KeptBytes kUnreservedBytes = keptBytes("-._~");
constexpr KeptBytes kPathSegmentBytes = keptBytes("-._~!$&'()*+,;=:@");
constexpr KeptBytes kMarkBytes = keptBytes("-._~!*'[]");
constexpr KeptBytes kLegalURLBytes = keptBytes("-._~!*'();:@&=+$,/?#[]");

std::string escapeBytes(std::string_view text, const KeptBytes& kept) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // Where char is signed, a byte from 0x80 up would be a negative index without this cast.
        const auto byte = static_cast<unsigned char>(c);
        if (kept[byte]) {
            out += c;
        } else {
            out += '%';
            // High half first: the UTF-8 bytes C3 A9 come out as "%C3%A9".
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
        }
    }
    return out;
}

int hexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentEscapeQueryValue(std::string_view text) { return escapeBytes(text, kQueryValueBytes); }

std::string percentEscapeAllButUnreserved(std::string_view text) { return escapeBytes(text, kUnreservedBytes); }

std::string percentEscapePathSegment(std::string_view text) { return escapeBytes(text, kPathSegmentBytes); }

std::string percentEscapeKeepingMarks(std::string_view text) { return escapeBytes(text, kMarkBytes); }

std::string percentEscapeIllegalURLCharacters(std::string_view text) { return escapeBytes(text, kLegalURLBytes); }

// The check runs over the whole text before any output is built.
std::optional<std::string> percentEscapeIllegalURLCharactersASCII(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return std::nullopt;
    return escapeBytes(text, kLegalURLBytes);
}

std::optional<std::string> percentUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        // Two digits must follow: "%41" passes with i = 0 and size 3, "%4" fails with size 2.
        if (i + 2 >= text.size()) return std::nullopt;
        const int high = hexDigitValue(text[i + 1]);
        const int low = hexDigitValue(text[i + 2]);
        if (high < 0 || low < 0) return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        // Skips the two digits; the loop's own increment steps past the '%'.
        i += 2;
    }
    // Checked on the finished text, because one character's bytes may be spread over several
    // escapes: "%C3" alone is refused, "%C3%A9" is not.
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

}  // namespace foundation

/*
 * Escapes five characters for HTML and turns character references back into UTF-8 text. The
 * decoder copies text up to each ampersand, then passes the short body before the next semicolon
 * to decodeReference, which handles numeric forms through parseCodePoint and looks up the rest in
 * a table. When decoding fails, only the ampersand is written and the scan goes on right behind
 * it, so unknown references come out unchanged.
 */
#include "Frameworks/foundation/HtmlEntities.h"

#include <unicode/utf8.h>

#include <algorithm>
#include <cstdint>
#include <optional>

namespace foundation {

namespace {

struct NamedEntity {
    std::string_view name;
    std::string_view text;
};

constexpr NamedEntity kNamedEntities[] = {
    {"amp", "&"},          {"lt", "<"},           {"gt", ">"},           {"quot", "\""},
    {"apos", "'"},         {"nbsp", "\u00A0"},    {"copy", "\u00A9"},    {"reg", "\u00AE"},
    {"trade", "\u2122"},   {"deg", "\u00B0"},     {"hellip", "\u2026"},  {"ndash", "\u2013"},
    {"mdash", "\u2014"},   {"lsquo", "\u2018"},   {"rsquo", "\u2019"},   {"ldquo", "\u201C"},
    {"rdquo", "\u201D"},   {"laquo", "\u00AB"},   {"raquo", "\u00BB"},
};

// Longest reference body we try to read between '&' and ';'.
constexpr std::size_t kMaxReferenceLength = 10;

std::optional<std::uint32_t> parseCodePoint(std::string_view digits, int base) {
    // Eight digits at most keep the sum within 32 bits: the largest hex input, FFFFFFFF, just
    // fits.
    if (digits.empty() || digits.size() > 8) return std::nullopt;
    std::uint32_t value = 0;
    for (char c : digits) {
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else return std::nullopt;
        value = value * static_cast<std::uint32_t>(base) + static_cast<std::uint32_t>(digit);
    }
    const bool surrogate = value >= 0xD800 && value <= 0xDFFF;
    // U8_APPEND_UNSAFE does no checking of its own, so values that are not valid code points have
    // to be refused here.
    if (value == 0 || value > 0x10FFFF || surrogate) return std::nullopt;
    return value;
}

// The text a reference body (between '&' and ';') stands for.
std::optional<std::string> decodeReference(std::string_view body) {
    if (body.size() > 1 && body[0] == '#') {
        // "#x41" skips two characters and reads 41 in base 16, "#65" skips one and reads base 10;
        // both give "A". A bare "#x" leaves no digits and fails.
        const bool hex = body[1] == 'x' || body[1] == 'X';
        const auto codePoint = parseCodePoint(body.substr(hex ? 2 : 1), hex ? 16 : 10);
        if (!codePoint) return std::nullopt;
        char utf8[4];
        int32_t length = 0;
        U8_APPEND_UNSAFE(utf8, length, static_cast<UChar32>(*codePoint));
        return std::string(utf8, static_cast<std::size_t>(length));
    }
    // Names compare with case, so "AMP" is not found.
    for (const auto& entity : kNamedEntities)
        if (entity.name == body) return std::string(entity.text);
    return std::nullopt;
}

}  // namespace

std::string htmlEscape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            default: out += c;
        }
    }
    return out;
}

std::string htmlUnescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t amp = text.find('&', pos);
        if (amp == std::string_view::npos) break;
        out.append(text.substr(pos, amp - pos));
        // The window holds the ampersand, a body of up to ten characters and the semicolon, so a
        // stray ampersand never causes a search through the whole text. The index counts from the
        // ampersand and is at least 1: in "&lt;" it is 3, the body has 2 characters and the scan
        // moves on by 4.
        const std::size_t semicolon = text.substr(amp, kMaxReferenceLength + 2).find(';');
        const auto decoded =
            semicolon == std::string_view::npos ? std::nullopt : decodeReference(text.substr(amp + 1, semicolon - 1));
        if (decoded) {
            out += *decoded;
            pos = amp + semicolon + 1;
        } else {
            // Stepping over just one character lets a reference that starts inside the failed body
            // still decode: "&&lt;" becomes "&<".
            out += '&';
            pos = amp + 1;
        }
    }
    out.append(text.substr(std::min(pos, text.size())));
    return out;
}

}  // namespace foundation

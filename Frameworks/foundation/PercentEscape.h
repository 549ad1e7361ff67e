#pragma once
// The percent-escaping behaviours the app's web requests rely on. They differ
// only in which characters survive unescaped; every other byte of the UTF-8
// text becomes %XX (upper-case hex). Each keeps ASCII letters and digits.

#include <optional>
#include <string>
#include <string_view>

namespace foundation {

// For a value placed in a URL query: also keeps -._~ and !$'()*,;/?:@ and '+'
// (so blanks the caller already turned into '+' stay '+'); escapes blanks,
// & = # % and everything not allowed in a URL, so the value cannot end early
// or start a new parameter.
std::string percentEscapeQueryValue(std::string_view text);

// Only -._~ survive besides letters and digits: every delimiter is escaped.
std::string percentEscapeAllButUnreserved(std::string_view text);

// For one segment of a URL path: also keeps -._~ and !$&'()*+,;=:@; escapes
// '/', '?', '#', '%' and everything not allowed in a URL, so the value stays
// inside its segment.
std::string percentEscapePathSegment(std::string_view text);

// Also keeps -._~ and the marks !*'[]; escapes ;/?:@&=+$(), and '#' and
// everything not allowed in a URL.
std::string percentEscapeKeepingMarks(std::string_view text);

// For a whole URL: only characters that may not appear in a URL at all are
// escaped (blanks, controls, " % < > \ ^ ` { | } and non-ASCII), so delimiters
// such as & = ? / # stay as they are. A '%' is escaped too, so an escape
// already in the text is escaped once more.
std::string percentEscapeIllegalURLCharacters(std::string_view text);
// The same for text that must be ASCII: nullopt when it holds any non-ASCII character.
std::optional<std::string> percentEscapeIllegalURLCharactersASCII(std::string_view text);

// Decodes every %XX; nullopt for a malformed escape or a result that is not UTF-8.
std::optional<std::string> percentUnescape(std::string_view text);

}  // namespace foundation

#pragma once
// HTML character references: escaping text for an HTML page and decoding the
// references that web replies carry.

#include <string>
#include <string_view>

namespace foundation {

// & < > " ' become &amp; &lt; &gt; &quot; &#39;, so the text reads as text in
// element content and in quoted attributes.
std::string htmlEscape(std::string_view text);

// Decodes &#NN; and &#xHH; (any valid code point) and the named references
// amp, lt, gt, quot, apos, nbsp, copy, reg, trade, deg, hellip, ndash, mdash,
// lsquo, rsquo, ldquo, rdquo, laquo and raquo in one left-to-right pass, so
// "&amp;lt;" gives "&lt;". Anything else, including a reference without its
// closing semicolon, is kept as it stands.
std::string htmlUnescape(std::string_view text);

}  // namespace foundation

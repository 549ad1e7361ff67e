/*
 * Decodes named and numeric HTML references through a table, then checks that escaped text decodes
 * back to itself.
 */
#include "Frameworks/foundation/HtmlEntities.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(HtmlEntities, UnescapesReferencesInOnePass) {
    struct Case { const char* html; const char* text; };
    // Numeric references become UTF-8. Those that name no usable character stay as written: 0, the
    // surrogate D800, and 1114112, which is one past the last code point.
    const Case cases[] = {
        {"Tom &amp; Jerry &lt;3 &quot;hi&quot; it&apos;s", "Tom & Jerry <3 \"hi\" it's"},
        {"&#34;&#38;&#39;&#60;&#62;", "\"&'<>"},
        {"caf&#xE9; &#X1F600; &#233;", "caf\xC3\xA9 \xF0\x9F\x98\x80 \xC3\xA9"},
        {"&amp;lt;", "&lt;"},  // decoded once, never twice
        {"a&nbsp;b &hellip; &mdash;", "a\xC2\xA0" "b \xE2\x80\xA6 \xE2\x80\x94"},
        {"AT&T &amp", "AT&T &amp"},  // no semicolon: kept
        {"&bogus; &#; &#xZZ; &#0; &#xD800; &#1114112; &", "&bogus; &#; &#xZZ; &#0; &#xD800; &#1114112; &"},
        {"&&amp;", "&&"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(htmlUnescape(c.html), c.text) << c.html;
}

TEST(HtmlEntities, EscapeRoundTrips) {
    const std::string text = "<a href=\"x\">Tom & Jerry's</a>";
    // The apostrophe is written in its numeric form, which the decoder accepts as well as the
    // named one.
    EXPECT_EQ(htmlEscape(text), "&lt;a href=&quot;x&quot;&gt;Tom &amp; Jerry&#39;s&lt;/a&gt;");
    EXPECT_EQ(htmlUnescape(htmlEscape(text)), text);
}

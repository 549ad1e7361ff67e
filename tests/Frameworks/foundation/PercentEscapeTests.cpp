/*
 * Runs one sample of punctuation, a blank and a non-ASCII letter through five escaping functions,
 * each with its own set of characters to keep, and then covers double escaping and unescaping.
 */
#include "Frameworks/foundation/PercentEscape.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {
// Every printable ASCII character after the letters and digits, and a non-ASCII letter.
const std::string kSample = " !\"#$%&'()*+,-./:;<=>?@[\\]^_`{|}~\xC3\xA9";
}  // namespace

TEST(PercentEscape, EachBehaviourKeepsItsOwnSet) {
    struct Case {
        const char* name;
        std::string (*escape)(std::string_view);
        const char* expected;
    };
    // The sets differ in what they protect: the query value escapes & and = but keeps /, while the
    // path segment does the reverse. The illegal-characters form keeps all of these, so it can
    // take a whole address.
    const Case cases[] = {
        {"query value", percentEscapeQueryValue,
         "%20!%22%23$%25%26'()*+,-./:;%3C%3D%3E?@%5B%5C%5D%5E_%60%7B%7C%7D~%C3%A9"},
        {"all but unreserved", percentEscapeAllButUnreserved,
         "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C-.%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E_%60%7B%7C%7D~%C3%A9"},
        {"path segment", percentEscapePathSegment,
         "%20!%22%23$%25&'()*+,-.%2F:;%3C=%3E%3F@%5B%5C%5D%5E_%60%7B%7C%7D~%C3%A9"},
        {"keeping marks", percentEscapeKeepingMarks,
         "%20!%22%23%24%25%26'%28%29*%2B%2C-.%2F%3A%3B%3C%3D%3E%3F%40[%5C]%5E_%60%7B%7C%7D~%C3%A9"},
        {"illegal URL characters", percentEscapeIllegalURLCharacters,
         "%20!%22#$%25&'()*+,-./:;%3C=%3E?@[%5C]%5E_%60%7B%7C%7D~%C3%A9"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.escape(kSample), c.expected) << c.name;
        EXPECT_EQ(c.escape("Az09"), "Az09") << c.name;
        // This holds for each function because they all escape the percent sign itself.
        EXPECT_EQ(percentUnescape(c.escape(kSample)), kSample) << c.name;
    }
}

TEST(PercentEscape, WholeUrlEscapesKeepDelimitersAndEscapeEscapesAgain) {
    EXPECT_EQ(percentEscapeIllegalURLCharacters("http://h/tts?tl=en&q=hi there"), "http://h/tts?tl=en&q=hi%20there");
    // A term escaped once and then escaped again with the whole address.
    EXPECT_EQ(percentEscapeIllegalURLCharactersASCII("/v2/search?term=" + percentEscapeQueryValue("fish & chips")),
              "/v2/search?term=fish%2520%2526%2520chips");
    // The ASCII variant refuses non-ASCII input, whereas the plain one writes it as %C3%A9.
    EXPECT_EQ(percentEscapeIllegalURLCharactersASCII("q=caf\xC3\xA9"), std::nullopt);
}

TEST(PercentEscape, UnescapeRefusesMalformedInput) {
    // A plus sign stays a plus sign and is not read as a blank.
    EXPECT_EQ(percentUnescape("a%20b%2Bc+d"), "a b+c+d");
    // %FF is a well-formed escape, but the byte it gives is not valid UTF-8.
    for (const char* bad : {"%", "%2", "%zz", "abc%G1", "%FF"}) EXPECT_EQ(percentUnescape(bad), std::nullopt) << bad;
}

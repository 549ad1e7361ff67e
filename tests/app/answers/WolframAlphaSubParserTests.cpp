/*
 * Runs small markup fragments through the parser and compares the sentence it makes from the last
 * image's alt text. A new parser is built for each row, so no text carries over to the next.
 */
#include "app/answers/WolframAlphaSubParser.h"

#include <gtest/gtest.h>

namespace quorva {
namespace {

TEST(WolframAlphaSubParserTests, SpeaksTheAltTextOfTheLastPicture) {
    struct Case {
        const char* what;
        const char* fragment;
        const char* expected;
    };
    // A full stop is added only where the text lacks one, so "second." stays as it is. In these
    // raw strings \n is a backslash followed by an n, not a line break. From "&amp;" only the
    // ampersand goes, which leaves "amp;".
    const Case cases[] = {
        {"table bars become commas", R"(<img src="a.gif" alt="France | capital city" />)", "France , capital city."},
        {"the last picture wins", R"(<p><img alt="first"/><img alt="second."/></p>)", "second."},
        {"a glued attribute still parses", R"(<img alt="glued"width="3"/>)", "glued."},
        {"degrees are kept", R"(<img alt="20&deg;C"/>)", "20\u00B0C."},
        {"other entities lose their ampersand", R"(<img alt="salt &amp; pepper"/>)", "salt amp; pepper."},
        {"escaped line breaks end a sentence", R"(<img alt="line one\nline two"/>)", "line one. line two."},
        {"a blank before a full stop goes", R"(<img alt="the end ."/>)", "the end."},
        {"stray backslashes go", R"(<img alt="a\b"/>)", "ab."},
        {"what came before a fault counts", R"(<img alt="kept"/><p><b></p>)", "kept."},
        {"no picture says nothing", R"(<p>only text</p>)", ""},
        {"not markup at all", "plain words", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WolframAlphaSubParser(c.fragment).parserdString(), c.expected) << c.what;
    }
}

}  // namespace
}  // namespace quorva

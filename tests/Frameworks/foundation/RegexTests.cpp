/*
 * Pins down the regular expression wrapper: which patterns compile, where matches lie and what
 * replacing them leaves. The first test runs a table of patterns through both firstMatch and
 * replacingMatches, and the later ones take case, groups, search ranges and templates in turn.
 * Positions are counted in UTF-16 units of the whole text, and an absent match or group compares
 * equal to Range::none().
 */
#include "Frameworks/foundation/Regex.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {

// A non-void function cannot use ASSERT, so a pattern that fails to compile is recorded and
// replaced by (?!), an empty negative lookahead that never matches. The caller can then go on to
// its other rows.
Regex caseless(const char* pattern) {
    auto regex = Regex::compile(pattern, Regex::Options::CaseInsensitive);
    EXPECT_TRUE(regex) << pattern;
    return regex ? *regex : *Regex::compile("(?!)");
}

}  // namespace

// The expressions the dialog engine and the answer services build, each with
// the text it is meant for: what the first match covers, and what removing
// every match (replacing with "") or the given template leaves.
TEST(Regex, AppExpressionsCompileAndMatchTheirExamples) {
    struct Case {
        const char* pattern;
        const char* text;
        Range firstMatch;
        const char* replacement;
        const char* afterReplacing;
    };
    // Some rows record surprising but expected results. "in 59 minutes" does not match, since the
    // second digit must be 0 to 5. In the "to meet Ann" row the greedy .* runs to the last " at ",
    // giving 30 units rather than 15. Some dialects read \< as a word boundary; here it has to
    // match the bracket itself, as the 6 units of <HTML> show.
    const Case cases[] = {
        {"^([+-]{1})([0-9]{3})$", "+530", {0, 4}, "", ""},
        {"^([+-]{1})([0-9]{3})$", "530", Range::none(), "", "530"},
        {"in [0-9]{0,1}[0-5]{0,1} minutes", "remind me IN 15 Minutes", {10, 13}, "", "remind me "},
        {"in [0-9]{0,1}[0-5]{0,1} minutes", "in 59 minutes", Range::none(), "", "in 59 minutes"},
        {"(1[012]|[0-9])( [0-5][0-9]){0,1} (AM|PM|am|pm)", "wake me at 10 30 am", {11, 8}, "", "wake me at "},
        {"[0-9]", "tomorrow at 5 pm", {12, 1}, "", "tomorrow at  pm"},
        {"^ *to .* at ", "to meet Ann at the station at 6 pm", {0, 30}, "", "6 pm"},
        {" *to .*", "at 5 pm to buy bread", {7, 13}, "", "at 5 pm"},
        {"^ *to *", " to buy bread", {0, 4}, "", "buy bread"},
        {" *at *$", "call home at ", {9, 4}, "", "call home"},
        {"(o clock|o'clock)", "5 o'clock and 6 O Clock", {2, 7}, "PM", "5 PM and 6 PM"},
        {"^ *(at|for) *", "  At 5 pm", {0, 5}, "", "5 pm"},
        {"^ *who is *", "Who is Ada Lovelace", {0, 7}, "", "Ada Lovelace"},
        {"^ *the +", "the  Beatles", {0, 5}, "", "Beatles"},
        {"^ *a +", "a dog", {0, 2}, "", "dog"},
        {"^ *a +", "apple", Range::none(), "", "apple"},
        {"^ *an +", " an owl", {0, 4}, "", "owl"},
        {"[0-9]*px-", "220px-Eiffel.jpg", {0, 6}, "", "Eiffel.jpg"},
        {"may .*refer to:", "Mercury may also refer to:", {8, 18}, "", "Mercury "},
        {"\\( *\\)", "Paris (  ) is ()", {6, 4}, "", "Paris  is "},
        {"\\< *html *\\>", "<HTML><body>error</body></HTML>", {0, 6}, "", "<body>error</body></HTML>"},
        {"\\< *html *\\>", "< html >", {0, 8}, "", ""},
        {"\\< *html *\\>", "I am fine, thanks.", Range::none(), "", "I am fine, thanks."},
    };
    for (const auto& c : cases) {
        const Regex regex = caseless(c.pattern);
        const auto match = regex.firstMatch(c.text);
        EXPECT_EQ(match ? match->range() : Range::none(), c.firstMatch) << c.pattern << " on " << c.text;
        EXPECT_EQ(regex.replacingMatches(c.text, c.replacement), c.afterReplacing) << c.pattern << " on " << c.text;
    }
}

TEST(Regex, BadPatternGivesNothing) {
    // In order: an open group, an open character class, a star with nothing to repeat, and a
    // repeat whose minimum exceeds its maximum.
    for (const char* bad : {"(unclosed", "[a-", "*x", "a{2,1}"}) EXPECT_FALSE(Regex::compile(bad)) << bad;
}

TEST(Regex, CaseMattersUnlessAskedNotTo) {
    EXPECT_FALSE(Regex::compile("html")->firstMatch("HTML"));
    EXPECT_TRUE(Regex::compile("html", Regex::Options::CaseInsensitive)->firstMatch("HTML"));
}

TEST(Regex, ReportsGroupsInUtf16Units) {
    const auto match = Regex::compile("(\\d+)(x)?( apples)")->firstMatch("\xF0\x9F\x8D\x8E 12 apples");
    ASSERT_TRUE(match);
    // The emoji takes two units and the space one, so "12" starts at 3. Group 0 is the whole
    // match, and the optional x that took no part keeps its place as none, so later group numbers
    // do not shift.
    const std::vector<Range> expected = {{3, 9}, {3, 2}, Range::none(), {5, 7}};
    EXPECT_EQ(match->groups, expected);
}

TEST(Regex, AnchorsAtTheEndsOfTheSearchedRange) {
    const Regex regex = *Regex::compile("^to");
    EXPECT_FALSE(regex.firstMatch("go to"));
    // ^ matches at the start of the searched range, yet the reported position still counts from
    // the start of the text.
    EXPECT_EQ(regex.firstMatch("go to", {3, 2})->range(), (Range{3, 2}));
}

TEST(Regex, FindsAllMatchesAndReplacesWithTemplates) {
    const Regex regex = *Regex::compile("(\\w+)@(\\w+)");
    const auto matches = regex.allMatches("a@b, cc@dd");
    ASSERT_EQ(matches.size(), 2u);
    EXPECT_EQ(matches[1].range(), (Range{5, 5}));
    // \$ yields a literal dollar sign, so \$$1 becomes $a for the first match.
    EXPECT_EQ(regex.replacingMatches("a@b, cc@dd", "$2 at \\$$1"), "b at $a, dd at $cc");
    EXPECT_EQ(regex.replacingMatches("a@b", "$7"), "a@b");  // no such group
    // The three empty matches lie before a, before b and at the end; a search that did not step on
    // after an empty match would never finish.
    EXPECT_EQ(Regex::compile("x*")->allMatches("ab").size(), 3u);  // empty matches still advance
}

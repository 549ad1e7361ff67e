/*
 * Fixes the behaviour of the string helpers, mostly through tables of inputs and expected results.
 * The strings are UTF-8, but lengths and ranges count UTF-16 units, so expected positions differ
 * from byte offsets wherever an accent or emoji comes earlier. The search options used here also
 * steer replacing and comparing. Odd input such as an empty target, a range past the end or text
 * without a number gives a plain result rather than an error.
 */
#include "Frameworks/foundation/StringUtils.h"

#include <gtest/gtest.h>

using namespace foundation;

namespace {
constexpr auto kCaseless = StringOptions::CaseInsensitive;
constexpr auto kFolding = StringOptions::CaseInsensitive | StringOptions::DiacriticInsensitive;
}  // namespace

TEST(StringUtils, LengthsAndRangesCountUtf16Units) {
    const std::string text = "hi \xF0\x9F\x98\x80 there";  // an emoji outside the BMP takes two units
    // Three units for "hi ", two for the emoji and six for " there" make 11, though the text has
    // 13 bytes.
    EXPECT_EQ(utf16Length(text), 11u);
    EXPECT_EQ(utf16Length("caf\xC3\xA9"), 4u);
    EXPECT_EQ(substringWithRange(text, {3, 2}), "\xF0\x9F\x98\x80");
    EXPECT_EQ(substringWithRange(text, {6, 100}), "there");  // cut at the end
    EXPECT_EQ(substringWithRange(text, {50, 2}), "");
    EXPECT_EQ(replacingCharactersInRange(text, {3, 2}, ":)"), "hi :) there");
    EXPECT_EQ(rangeOfString(text, "there"), (Range{6, 5}));
}

TEST(StringUtils, SearchHonoursItsOptions) {
    struct Case {
        const char* text;
        const char* target;
        StringOptions options;
        Range expected;
    };
    // Ignoring case alone makes \xC3\x89 equal \xC3\xA9 but not plain e, which takes folding.
    // Anchored ties the match to the start, or to the end when joined with Backwards. An empty
    // target is never found.
    const Case cases[] = {
        {"CAF\xC3\x89 au lait", "cafe", kFolding, {0, 4}},
        {"CAF\xC3\x89 au lait", "cafe", kCaseless, Range::none()},
        {"CAF\xC3\x89 au lait", "caf\xC3\xA9", kCaseless, {0, 4}},
        {"cafe\xCC\x81 noir", "cafe", kFolding, {0, 5}},  // a combining accent stays with its letter
        {"Cafe", "cafe", StringOptions::None, Range::none()},
        {"a. b. c", ". ", StringOptions::Backwards, {4, 2}},
        {"to go to", "to", StringOptions::Anchored, {0, 2}},
        {"go to", "to", StringOptions::Anchored, Range::none()},
        {"go to", "TO", StringOptions::Anchored | StringOptions::Backwards | kCaseless, {3, 2}},
        {"anything", "", StringOptions::None, Range::none()},
        {"\xF0\x9F\x98\x80x", "x", StringOptions::None, {2, 1}},
    };
    for (const auto& c : cases) EXPECT_EQ(rangeOfString(c.text, c.target, c.options), c.expected) << c.text << " / " << c.target;
}

TEST(StringUtils, BackwardSearchStaysInsideTheRange) {
    const std::string text = "one. two, three. four";
    // ". " at 15 lies outside the first 15 units; the one at 3 is inside.
    EXPECT_EQ(rangeOfString(text, ". ", StringOptions::Backwards, {0, 15}), (Range{3, 2}));
    // A match straddling the range's end does not count.
    EXPECT_EQ(rangeOfString(text, ". ", StringOptions::Backwards, {0, 16}), (Range{3, 2}));
    // Seventeen is the first length that holds both the full stop at 15 and the space at 16.
    EXPECT_EQ(rangeOfString(text, ". ", StringOptions::Backwards, {0, 17}), (Range{15, 2}));
    // The only "one" starts at 0, before the range begins.
    EXPECT_EQ(rangeOfString(text, "one", StringOptions::None, {1, 20}), Range::none());
}

TEST(StringUtils, ReplacesEveryOccurrence) {
    EXPECT_EQ(replacingOccurrences("a+b+c", "+", " plus "), "a plus b plus c");
    EXPECT_EQ(replacingOccurrences("Go HOME, go now", "go", "run", kCaseless), "run HOME, run now");
    // Matches are taken from the left and do not overlap: the first two letters become b and the
    // third stays.
    EXPECT_EQ(replacingOccurrences("aaa", "aa", "b"), "ba");
    EXPECT_EQ(replacingOccurrences("no match", "zz", "y"), "no match");
    EXPECT_EQ(replacingOccurrences("na\xC3\xAFve Naive", "naive", "x", kFolding), "x x");
}

TEST(StringUtils, ComparesOrdinallyCaselesslyAndNumerically) {
    struct Case {
        const char* a;
        const char* b;
        StringOptions options;
        ComparisonResult expected;
    };
    // Numeric compares runs of digits by value: 10 is above 9, and 0 equals 00. Without it
    // characters decide, so "10.0" comes before "9.3" because 1 sorts before 9. When one text is
    // the start of the other, the shorter comes first.
    const Case cases[] = {
        {"7.0", "6.1.2", StringOptions::Numeric, ComparisonResult::Descending},
        {"5.1", "6.0", StringOptions::Numeric, ComparisonResult::Ascending},
        {"10.0", "9.3", StringOptions::Numeric, ComparisonResult::Descending},
        {"10.0", "9.3", StringOptions::None, ComparisonResult::Ascending},
        {"6.0", "6.00", StringOptions::Numeric, ComparisonResult::Same},
        {"6.0", "6.0.1", StringOptions::Numeric, ComparisonResult::Ascending},
        {"Hello", "hello", StringOptions::None, ComparisonResult::Ascending},
        {"Hello", "hELLO", kCaseless, ComparisonResult::Same},
        {"r\xC3\xA9sum\xC3\xA9", "RESUME", kFolding, ComparisonResult::Same},
        {"", "a", StringOptions::None, ComparisonResult::Ascending},
    };
    for (const auto& c : cases) EXPECT_EQ(compare(c.a, c.b, c.options), c.expected) << c.a << " vs " << c.b;
}

TEST(StringUtils, TrimsTheChosenSet) {
    EXPECT_EQ(trimming(" \t hi there \t", CharacterSet::Whitespace), "hi there");
    // Whitespace leaves out line breaks, so trimming stops at once and the inner spaces stay too.
    EXPECT_EQ(trimming("\n hi \n", CharacterSet::Whitespace), "\n hi \n");
    // The larger set also takes the no-break space (C2 A0) and the Unicode line separator (E2 80
    // A8).
    EXPECT_EQ(trimming("\xC2\xA0\n hi \r\n\xE2\x80\xA8", CharacterSet::WhitespaceAndNewlines), "hi");
    EXPECT_EQ(trimming("   ", CharacterSet::WhitespaceAndNewlines), "");
}

TEST(StringUtils, ChangesCaseAndFoldsDiacritics) {
    // The literals are split because a hex escape takes in every hex digit that follows: \x9F and
    // a following e would be read as one number. The sharp s becomes two letters, so changing case
    // can alter the length.
    EXPECT_EQ(uppercased("stra\xC3\x9F" "e \xC3\xA9t\xC3\xA9"), "STRASSE \xC3\x89T\xC3\x89");
    EXPECT_EQ(lowercased("\xC3\x89" "COLE ABC"), "\xC3\xA9" "cole abc");
    EXPECT_EQ(foldingDiacritics("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e Zo\xC3\xAB"), "Creme brulee Zoe");
}

TEST(StringUtils, ReadsLeadingNumbers) {
    struct Case {
        const char* text;
        std::int32_t integer;
        float real;
    };
    // Both readers skip leading blanks and stop at the first character that does not fit. In
    // "1e3x" the integer ends at the e and gives 1, while the float takes the exponent and gives
    // 1000; in "2e" the exponent has no digits and is ignored. Integers out of range are clamped
    // to the 32-bit limits.
    const Case cases[] = {
        {" 3rd", 3, 3.0f},        {"three", 0, 0.0f},         {"-12 apples", -12, -12.0f},
        {"\n\t+7", 7, 7.0f},      {"0.87", 0, 0.87f},         {".5", 0, 0.5f},
        {"1e3x", 1, 1000.0f},     {"2e", 2, 2.0f},            {"", 0, 0.0f},
        {"- 4", 0, 0.0f},         {"99999999999", INT32_MAX, 99999999999.0f},
        {"-99999999999", INT32_MIN, -99999999999.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(intValue(c.text), c.integer) << c.text;
        EXPECT_FLOAT_EQ(floatValue(c.text), c.real) << c.text;
    }
}

TEST(StringUtils, SplitsKeepingEmptyPieces) {
    using Pieces = std::vector<std::string>;
    // Three separators always give four pieces, so the comma at the end leaves an empty one.
    EXPECT_EQ(componentsSeparatedByString("a,,b,", ","), (Pieces{"a", "", "b", ""}));
    EXPECT_EQ(componentsSeparatedByString("", ","), (Pieces{""}));
    EXPECT_EQ(componentsSeparatedByString("one\"utterance\":\"two", "\"utterance\":\""), (Pieces{"one", "two"}));
    // An empty separator cuts nowhere and returns the text whole.
    EXPECT_EQ(componentsSeparatedByString("abc", ""), (Pieces{"abc"}));
    // The accented letter is two bytes but one separator. Splitting at each byte would add another
    // empty piece before the two expected, which come from between it and the exclamation mark and
    // from the end.
    EXPECT_EQ(componentsSeparatedByCharacters("pizza-hut's/caf\xC3\xA9!", "-/'!\xC3\xA9"),
              (Pieces{"pizza", "hut", "s", "caf", "", ""}));
}

TEST(StringUtils, TokenizesWordsWithoutBlanksOrPunctuation) {
    const auto tokens = wordTokens("  Call Ann, at 8!  caf\xC3\xA9 don't");
    // Each range points into the original text, counted in UTF-16 units: the accented word has
    // length 4, not 5, so the last token starts at 24. An apostrophe inside a word does not split
    // it.
    const std::vector<WordToken> expected = {
        {"Call", {2, 4}}, {"Ann", {7, 3}}, {"at", {12, 2}}, {"8", {15, 1}}, {"caf\xC3\xA9", {19, 4}}, {"don't", {24, 5}},
    };
    EXPECT_EQ(tokens, expected);
    EXPECT_TRUE(wordTokens(" ,.; ").empty());
}

/*
 * Pins down the string helpers: ASCII case mapping and comparison, formatting, number parsing,
 * searching, replacing and version packing. The tests share no state and can run in any order. The
 * parsing, replacing and version tests run through tables of cases and print the input on failure,
 * so a new edge case usually needs just another row.
 */
#include "Runtime/Utilities/StringUtility.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

TEST(StringUtility, CaseMappingTouchesOnlyAsciiLetters)
{
    EXPECT_EQ(ToLower('Q'), 'q');
    EXPECT_EQ(ToUpper('q'), 'Q');
    // '[' and '{' directly follow 'Z' and 'z', so a range check that is off by one would change
    // them.
    EXPECT_EQ(ToLower('['), '[');
    EXPECT_EQ(ToUpper('{'), '{');
    EXPECT_EQ(ToLower('\xC4'), '\xC4');
}

TEST(StringUtility, CompareStringNoCase)
{
    EXPECT_EQ(CompareStringNoCase("Shader", "SHADER"), 0);
    EXPECT_LT(CompareStringNoCase("a", "B"), 0);
    // The result is the difference of the first unequal bytes: 'c' against the terminating zero
    // gives 'c' itself.
    EXPECT_EQ(CompareStringNoCase("abc", "ab"), 'c');
    EXPECT_LT(CompareStringNoCase("ab", "abc"), 0);
    // Bytes compare as signed values: a non-ASCII lead byte sorts before ASCII.
    EXPECT_LT(CompareStringNoCase("\xC3", "a"), 0);
}

TEST(StringUtility, FormatStringCutsAtBufferSize)
{
    EXPECT_EQ(FormatString("%s=%d", "x", 5), "x=5");
    const std::string longText(20000, 'z');
    const std::string formatted = FormatString("%s", longText.c_str());
    EXPECT_EQ(formatted.size(), kFormatStringMaxLength);
    EXPECT_EQ(formatted.size(), 10239u);
}

TEST(StringUtility, IntConversions)
{
    EXPECT_EQ(IntToString(INT_MIN), "-2147483648");
    // A sign and ten digits, the longest text a 32-bit int can give.
    EXPECT_EQ(IntToString(INT_MIN).size(), 11u);
    EXPECT_EQ(StringToInt("42abc"), 42);
    EXPECT_EQ(StringToInt("pear"), 0);
    // Values out of range clamp to the nearer limit instead of wrapping.
    EXPECT_EQ(StringToInt("99999999999"), INT32_MAX);
    EXPECT_EQ(StringToInt("-99999999999"), INT32_MIN);
}

TEST(StringUtility, ParseSimpleFloat)
{
    struct Case
    {
        const char* text;
        float value;
        int consumed;
    };
    // The count covers the sign, digits and point: "-12.25x" stops at the x after 6 characters.
    // Exponents are not read, so "3e5" is 3 with one character used.
    const Case cases[] = {
        {"-12.25x", -12.25f, 6}, {"+.5", 0.5f, 3}, {"7.", 7.0f, 2},   {"3e5", 3.0f, 1},
        {"abc", 0.0f, 0},        {"", 0.0f, 0},    {"0.125 ", 0.125f, 5},
    };
    for (const Case& c : cases)
    {
        // Starts at -1 so that a parser that never writes the count fails even where 0 is
        // expected.
        int consumed = -1;
        EXPECT_FLOAT_EQ(ParseSimpleFloat(c.text, &consumed), c.value) << c.text;
        EXPECT_EQ(consumed, c.consumed) << c.text;
    }
    // A lone minus gives negative zero. It compares equal to 0, so the sign bit has to be looked
    // at directly.
    EXPECT_TRUE(std::signbit(ParseSimpleFloat("-")));
    EXPECT_FLOAT_EQ(ParseSimpleFloat("2.5"), 2.5f);
}

TEST(StringUtility, BeginsWith)
{
    EXPECT_TRUE(BeginsWith("Library/cache", "Librar"));
    EXPECT_TRUE(BeginsWith("abc", ""));
    EXPECT_FALSE(BeginsWith("ab", "abc"));
    EXPECT_TRUE(BeginsWith(std::string("abc"), "ab"));
}

TEST(StringUtility, FindWordInListMatchesWholeItemsOnly)
{
    const char* extensions = "GL_OES_depth24 GL_OES_depth_texture";
    EXPECT_TRUE(FindWordInList(extensions, "GL_OES_depth24"));
    EXPECT_TRUE(FindWordInList(extensions, "GL_OES_depth_texture"));
    EXPECT_FALSE(FindWordInList(extensions, "GL_OES_depth"));
    EXPECT_FALSE(FindWordInList(extensions, "depth24"));
    // The first match for "ab" lies inside "aab" at offset 1. The search has to go on past it to
    // find the real item.
    EXPECT_TRUE(FindWordInList("aab ab", "ab"));
    EXPECT_FALSE(FindWordInList("a\tb", "b")) << "only the blank separates items";
    EXPECT_FALSE(FindWordInList("a b", "a b"));
    EXPECT_FALSE(FindWordInList("a b", ""));
    EXPECT_FALSE(FindWordInList(nullptr, "a"));
    EXPECT_FALSE(FindWordInList("a", nullptr));
}

TEST(StringUtility, ReplaceAllInString)
{
    struct Case
    {
        const char* text;
        const char* from;
        const char* to;
        std::size_t start;
        const char* expected;
    };
    // Inserted text is not searched again, or "a" to "aa" would never end. In "a.b.c" a start of 2
    // skips the dot at index 1. An empty pattern or a start past the end changes nothing.
    const Case cases[] = {
        {"aaa", "a", "aa", 0, "aaaaaa"},
        {"a.b.c", ".", "", 0, "abc"},
        {"a.b.c", ".", "/", 2, "a.b/c"},
        {"abc", "", "x", 0, "abc"},
        {"abc", "b", "x", 10, "abc"},
    };
    for (const Case& c : cases)
    {
        std::string text = c.text;
        ReplaceAllInString(text, c.from, c.to, c.start);
        EXPECT_EQ(text, c.expected) << c.text << " " << c.from << " " << c.start;
    }
}

TEST(StringUtility, ConcatStrings)
{
    EXPECT_EQ(ConcatStrings("Data/", "mainData"), "Data/mainData");
    EXPECT_EQ(ConcatStrings("", ""), "");
}

TEST(StringUtility, VersionStringToNumber)
{
    struct Case
    {
        const char* text;
        uint32_t number;
    };
    // Two hex digits hold the major version, one each the minor, the patch and the release kind,
    // and three the build, with decimal digits kept as they read: "10.2.1a12" becomes 10 2 1 4
    // 012. The kinds rank p 0, d 2, a 4, b 6, f 8; a missing letter counts as f.
    const Case cases[] = {
        {"3.5.5f3", 0x03558003u}, {"3.5", 0x03508000u},   {"3.4.2p1", 0x03420001u}, {"10.2.1a12", 0x10214012u},
        {"", 0u},                 {"3", 0x03008000u},     {"3.", 0x03008000u},      {"3.5.", 0x03508000u},
        {"4b2", 0x04006002u},     {"3.5d", 0x03502000u},  {"3.5.1b123x", 0x03516123u},
    };
    for (const Case& c : cases)
        EXPECT_EQ(VersionStringToNumber(c.text), c.number) << c.text;

    // The kind sits above the build number, so f1 (8001) beats b9 (6009); the patch sits above
    // both.
    EXPECT_GT(VersionStringToNumber("3.5.5f1"), VersionStringToNumber("3.5.5b9"));
    EXPECT_GT(VersionStringToNumber("3.5.6a1"), VersionStringToNumber("3.5.5f9"));
}

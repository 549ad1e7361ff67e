/*
 * Pins down how Value converts, compares and carries numbers, text and object references, and how
 * Dictionary orders its keys. Most tests build their values in place and read them back in several
 * ways. The last one also sends numbers through a dictionary and the JSON reader, to see which
 * encoding code each comes out with.
 */
#include "Frameworks/foundation/Value.h"

#include "Frameworks/foundation/Json.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace foundation;

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d{{"b", 1}, {"a", 2}};
    d.set("c", 3);
    // "b" keeps its first place and only its value changes, so the order stays b, a, c.
    d.set("b", "x");
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d.get("b").stringOr(), "x");
    EXPECT_TRUE(d.get("missing").isNull());
    EXPECT_TRUE(d.remove("a"));
    EXPECT_FALSE(d.remove("a"));
    EXPECT_EQ(d.size(), 2u);
}

TEST(Dictionary, FromEntriesKeepsOrderAndLetsARepeatedKeyReplace) {
    using Entries = std::vector<Dictionary::Entry>;
    const Dictionary unique(Entries{{"b", 1}, {"a", 2}, {"c", 3}});
    EXPECT_EQ(unique.keys(), (std::vector<std::string>{"b", "a", "c"}));
    // A repeated key keeps its first position but takes its last value: b, a, with "x" under "b".
    const Dictionary repeated(Entries{{"b", 1}, {"a", 2}, {"b", "x"}});
    EXPECT_EQ(repeated.keys(), (std::vector<std::string>{"b", "a"}));
    EXPECT_EQ(repeated.get("b").stringOr(), "x");
}

TEST(Value, NumberConversionsFollowThePlatform) {
    constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
    // One value with the results expected from its integer, boolean and real reads.
    struct Case { Value v; std::int64_t i; bool b; double d; };
    // Text is read from its start, after any spaces, as far as it makes a number. " 2.5e1x" gives
    // the integer 2, which stops at the point, but the real 25. Truth is not taken from the
    // integer: "YES" reads as 0 and is still true.
    const Case cases[] = {
        {Value(" 3rd"), 3, true, 3},  {Value("three"), 0, true, 0}, {Value("no"), 0, false, 0},
        {Value(2.9), 2, true, 2.9},   {Value(true), 1, true, 1},    {Value("YES"), 0, true, 0},
        {Value("0"), 0, false, 0},    {Value(), 0, false, 0},       {Value(Array{}), 0, false, 0},
        {Value(" 2.5e1x"), 2, true, 25},
        // Only decimal text is a number: no hexadecimal, infinity or NaN spellings.
        {Value("0x1A"), 0, false, 0}, {Value("inf"), 0, false, 0}, {Value("nan"), 0, false, 0},
        // Reals beyond the 64-bit range saturate instead of wrapping.
        {Value(1e30), kMax, true, 1e30}, {Value(-1e30), kMin, true, -1e30},
        {Value(9223372036854775807.0), kMax, true, 9223372036854775807.0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.integerValue(), c.i) << c.d;
        EXPECT_EQ(c.v.boolValue(), c.b) << c.d;
        EXPECT_DOUBLE_EQ(c.v.doubleValue(), c.d);
    }
    // Kept out of the table, because NaN equals nothing and the comparison of reals there would
    // fail.
    EXPECT_EQ(Value(std::nan("")).integerValue(), 0);
}

TEST(Value, CarriesObjectsByReference) {
    struct Record : AnyObject { int n = 7; };
    auto r = std::make_shared<Record>();
    Value v(r);
    EXPECT_EQ(v.objectAs<Record>(), r);
    // Asking a plain number for an object gives null, not an error.
    EXPECT_EQ(Value(5).objectAs<Record>(), nullptr);
}

TEST(Value, KeepsTheNumberEncodingOutsideEquality) {
    struct Case { Value v; char code; };
    // Both long types and the unsigned 5 share the code 'q'. Text and null are no numbers and have
    // the code 0.
    const Case cases[] = {
        {Value(true), 'c'}, {Value(5), 'i'}, {Value(5L), 'q'}, {Value(5LL), 'q'}, {Value(5u), 'q'},
        {Value(1.5f), 'f'}, {Value(1.5), 'd'}, {Value("5"), 0},  {Value(), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(c.v.numberEncoding(), c.code);
    // Values of different width are equal although their codes differ, so equality cannot be used
    // to check a code.
    EXPECT_EQ(Value(5), Value(5LL));
    EXPECT_EQ(Value(1.5f), Value(1.5));
    // A copy and a value taken out of a dictionary keep the code.
    Dictionary d{{"n", Value(1.5f)}};
    EXPECT_EQ(d.get("n").numberEncoding(), 'f');
    // The reader gives the widest codes.
    const auto read = jsonParse(R"({"i": 1, "d": 1.5})");
    ASSERT_TRUE(read && read->dictionary());
    EXPECT_EQ(read->dictionary()->get("i").numberEncoding(), 'q');
    EXPECT_EQ(read->dictionary()->get("d").numberEncoding(), 'd');
}

/*
 * Parses JSON into Value trees, refuses malformed text, and writes values back in compact and
 * indented form. The last test joins the two directions by parsing what the writer produced and
 * comparing it with the original.
 */
#include "Frameworks/foundation/Json.h"

#include <gtest/gtest.h>

#include <string>

using namespace foundation;

TEST(Json, ParsesTypesAndKeepsKeyOrder) {
    auto v = jsonParse(R"({"z": 1, "a": [true, null, 2.5, "s\u00e9"], "m": {"k": -7}, "big": 18446744073709551615})");
    ASSERT_TRUE(v);
    const Dictionary& d = *v->dictionary();
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"z", "a", "m", "big"}));
    EXPECT_EQ(d.get("z").type(), Value::Type::Integer);
    const Array& a = *d.get("a").array();
    EXPECT_EQ(a, (Array{true, nullptr, 2.5, "s\xc3\xa9"}));
    EXPECT_EQ(d.get("m").dictionary()->get("k").integerValue(), -7);
    // Beyond 64-bit integers the number survives as a real rather than wrapping.
    EXPECT_EQ(d.get("big").type(), Value::Type::Real);
    EXPECT_DOUBLE_EQ(d.get("big").doubleValue(), 18446744073709551615.0);
}

TEST(Json, RepeatedKeyKeepsFirstPlaceAndLastValue) {
    auto v = jsonParse(R"({"a": 1, "b": 2, "a": 3})");
    ASSERT_TRUE(v);
    EXPECT_EQ(v->dictionary()->keys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(v->dictionary()->get("a").integerValue(), 3);
}

TEST(Json, RefusesTextThatIsNotJson) {
    // The final case is both unclosed and 100000 levels deep, so it has to be refused without
    // exhausting the stack.
    const std::string cases[] = {
        "",
        "{",
        R"({"a": 1} trailing)",
        R"({"a": 1,})",
        "{'a': 1}",
        "\"\xff\"",  // invalid UTF-8
        R"({"result":[]}{"result":[1]})",  // two documents back to back, as a streaming reply sends them
        std::string(100000, '['),
    };
    // The message is cut to 40 characters because of that very long case.
    for (const auto& text : cases) EXPECT_FALSE(jsonParse(text)) << text.substr(0, 40);
}

TEST(Json, AcceptsModerateNesting) {
    // Any depth limit in the parser has to leave room for 200 levels.
    EXPECT_TRUE(jsonParse(std::string(200, '[') + std::string(200, ']')));
}

TEST(Json, WritesNumbersDatesDataAndObjects) {
    struct Thing : AnyObject {};
    Dictionary d{{"i", 3},
                 {"r", 3.0},
                 {"when", Date::withTimeIntervalSince1970(86400.75)},
                 {"bytes", Data{'h', 'i'}},
                 {"obj", std::make_shared<Thing>()},
                 {"bad", "\xff"}};
    // Types without a JSON form are mapped: the date becomes UTC text without its 0.75 seconds,
    // bytes become base64, an opaque object becomes null, and an invalid UTF-8 byte becomes
    // U+FFFD. A real keeps its ".0", which tells it from an integer.
    EXPECT_EQ(jsonWrite(d),
              R"({"i":3,"r":3.0,"when":"1970-01-02T00:00:00Z","bytes":"aGk=","obj":null,"bad":")" "\xef\xbf\xbd" R"("})");
    EXPECT_EQ(jsonWrite(Array{1}, true), "[\n  1\n]");
}

TEST(Json, RoundTripsWhatItWrites) {
    // Holds only types that JSON itself has; a date, for example, would come back as text.
    Value original = Dictionary{{"list", Array{1, 2.5, "x", false, nullptr}}, {"nested", Dictionary{{"k", "v"}}}};
    EXPECT_EQ(jsonParse(jsonWrite(original)), original);
    EXPECT_EQ(jsonParse(jsonWrite(original, true)), original);
}

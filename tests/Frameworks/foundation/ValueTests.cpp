#include "Frameworks/foundation/Value.h"

#include <gtest/gtest.h>

using namespace foundation;

TEST(Dictionary, KeepsInsertionOrderAndReplacesInPlace) {
    Dictionary d{{"b", 1}, {"a", 2}};
    d.set("c", 3);
    d.set("b", "x");
    EXPECT_EQ(d.keys(), (std::vector<std::string>{"b", "a", "c"}));
    EXPECT_EQ(d.get("b").stringOr(), "x");
    EXPECT_TRUE(d.get("missing").isNull());
    EXPECT_TRUE(d.remove("a"));
    EXPECT_FALSE(d.remove("a"));
    EXPECT_EQ(d.size(), 2u);
}

TEST(Value, NumberConversionsFollowThePlatform) {
    struct Case { Value v; std::int64_t i; bool b; };
    const Case cases[] = {
        {Value(" 3rd"), 3, true},  {Value("three"), 0, true}, {Value("no"), 0, false}, {Value(2.9), 2, true},
        {Value(true), 1, true},    {Value("YES"), 0, true},    {Value("0"), 0, false},
        {Value(), 0, false},       {Value(Array{}), 0, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.v.integerValue(), c.i);
        EXPECT_EQ(c.v.boolValue(), c.b);
    }
}

TEST(Value, CarriesObjectsByReference) {
    struct Record : AnyObject { int n = 7; };
    auto r = std::make_shared<Record>();
    Value v(r);
    EXPECT_EQ(v.objectAs<Record>(), r);
    EXPECT_EQ(Value(5).objectAs<Record>(), nullptr);
}

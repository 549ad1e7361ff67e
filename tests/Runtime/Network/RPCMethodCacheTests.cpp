#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "Runtime/Network/RPCMethodCache.h"

namespace {

// Stands in for the runtime: each description made is numbered, so a test
// sees whether a lookup described the method again.
class RPCMethodCacheTest : public testing::Test {
protected:
    const RPCMethod& Find(MonoClass* scriptClass, const std::string& name, std::uint32_t reloadCount)
    {
        return cache.Find(scriptClass, name.c_str(), reloadCount, [&] {
            RPCMethod described;
            described.parameters.resize(++made);
            return described;
        });
    }

    MonoClass* Class(int index) { return reinterpret_cast<MonoClass*>(&classes[index]); }

    RPCMethodCache cache;
    std::size_t made = 0;
    int classes[2] = {};
};

TEST_F(RPCMethodCacheTest, EachClassAndNameIsDescribedOnceAndStaysPut)
{
    const RPCMethod& moved = Find(Class(0), "Moved", 0);
    EXPECT_EQ(&Find(Class(0), std::string("Mov") + "ed", 0), &moved) << "names match by their text";
    // Each asked right after "Moved", the method tried first.
    const std::pair<MonoClass*, std::string> others[] = {{Class(0), "Move"}, {Class(0), "Moved2"}, {Class(1), "Moved"}};
    for (const auto& [scriptClass, name] : others) {
        Find(Class(0), "Moved", 0);
        EXPECT_NE(&Find(scriptClass, name, 0), &moved) << name;
    }
    EXPECT_EQ(made, 4u);

    for (int i = 0; i < 1000; ++i)
        Find(Class(i % 2), "Call" + std::to_string(i), 0);
    EXPECT_EQ(&Find(Class(0), "Moved", 0), &moved) << "a held description survives the table growing";
    EXPECT_EQ(&Find(Class(1), "Moved", 0), &Find(Class(1), "Moved", 0));
    EXPECT_EQ(moved.parameters.size(), 1u);
    EXPECT_EQ(made, 1004u);
}

// A reloaded class may take an old one's address: nothing described before
// the reload is handed out after it, the method found last included.
TEST_F(RPCMethodCacheTest, AReloadForgetsEveryDescription)
{
    Find(Class(0), "Moved", 0);
    Find(Class(1), "Score", 0);
    EXPECT_EQ(Find(Class(1), "Score", 1).parameters.size(), 3u);
    EXPECT_EQ(Find(Class(0), "Moved", 1).parameters.size(), 4u);
    EXPECT_EQ(Find(Class(1), "Score", 1).parameters.size(), 3u);
    EXPECT_EQ(made, 4u);
}

}  // namespace

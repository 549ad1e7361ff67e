#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/TagManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
std::string RunCase(const char* method)
{
    return RunManagedCase(GetTestMonoManager().FindClassInAssemblies("ManagedMiscCases", ""), method);
}

TEST(ManagedSurrogates, ListsReadBackAsNewListsInOrder)
{
    EXPECT_EQ(RunCase("Lists"), "");
}

TEST(ManagedSurrogates, DictionariesReadBackTheirEntriesAndComparer)
{
    EXPECT_EQ(RunCase("Dictionaries"), "");
}

TEST(ManagedSurrogates, OnlyListsAndDictionariesHaveSurrogatesAndNothingChains)
{
    EXPECT_EQ(RunCase("Selector"), "");
}

// Layer 9 named "Clouds" through the engine's layer table while the test runs.
TEST(ManagedLayerMasks, ConvertAndNameLayersThroughTheEngine)
{
    RegisterLayer(9, "Clouds");
    {
        LogCapture log;
        EXPECT_EQ(RunCase("LayerMasks"), "");
        EXPECT_EQ(log.Messages(), (std::vector<std::string>(2, "Layer index out of bounds")));
    }
    // Unnaming the layer reports the empty name as taken: not this test's concern.
    LogCapture unnaming;
    RegisterLayer(9, "");
}

TEST(ManagedNameTags, HoldTheirText)
{
    EXPECT_EQ(RunCase("NameTags"), "");
}
} // namespace

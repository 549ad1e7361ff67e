#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "External/netkit/NumberedRing.h"

namespace netkit {
namespace {

std::vector<int> Contents(NumberedRing<int>& ring)
{
    std::vector<int> values;
    ring.ForEach([&](int value) { values.push_back(value); });
    return values;
}

// Numbers that wrap past 2^32 while the ring grows around holes: every entry
// keeps its value, the oldest follows removals in any order, and visits go
// oldest first.
TEST(NumberedRing, KeepsEntriesAcrossGrowthHolesAndWrap)
{
    NumberedRing<int> ring;
    const std::uint32_t first = 0xFFFFFFF0u;
    for (int i = 0; i < 40; ++i)
        ring.Add(first + std::uint32_t(i), int(i));
    ASSERT_EQ(ring.size(), 40u);
    ring.Remove(first + 5);
    ring.Remove(first + 20);  // past the wrap
    EXPECT_EQ(ring.Find(first + 5), nullptr);
    EXPECT_EQ(ring.OldestNumber(), first);
    ring.Remove(first);
    EXPECT_EQ(ring.OldestNumber(), first + 1);
    for (int i = 40; i < 100; ++i)  // grows with the holes in place
        ring.Add(first + std::uint32_t(i), int(i));
    ASSERT_NE(ring.Find(first + 17), nullptr);
    EXPECT_EQ(*ring.Find(first + 17), 17);
    EXPECT_EQ(ring.Find(first + 100), nullptr) << "not added yet";
    EXPECT_EQ(ring.Find(first - 1), nullptr) << "before the oldest";

    std::vector<int> expected;
    for (int i = 1; i < 100; ++i)
        if (i != 5 && i != 20)
            expected.push_back(i);
    EXPECT_EQ(Contents(ring), expected);

    for (int i = 1; i < 100; ++i)
        if (i != 5 && i != 20)
            ring.Remove(first + std::uint32_t(i));
    EXPECT_TRUE(ring.empty());
    EXPECT_TRUE(Contents(ring).empty());
    ring.Add(7, 70);  // any number once empty
    EXPECT_EQ(ring.OldestNumber(), 7u);
    EXPECT_EQ(Contents(ring), std::vector<int>{70});
}

}  // namespace
}  // namespace netkit

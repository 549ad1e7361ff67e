/*
 * Checks the index of the highest set bit across the 32-bit range, with -1 as the answer for zero.
 */
#include "Runtime/Allocator/BaseAllocator.h"

#include <gtest/gtest.h>

TEST(HighestBitIndex, FindsTheTopSetBit)
{
    const struct
    {
        std::uint32_t value;
        int index;
    } cases[] = {{0, -1}, {1, 0}, {3, 1}, {16, 4}, {0xFFFF, 15}, {0x10000, 16}, {0x80000000u, 31}, {0xFFFFFFFFu, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(c.index, HighestBitIndex(c.value)) << c.value;
}

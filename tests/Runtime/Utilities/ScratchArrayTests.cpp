/*
 * Checks where a scratch array puts its elements on both sides of the size limit, and that either
 * place is usable and aligned to 16 bytes.
 */
#include "Runtime/Utilities/ScratchArray.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>

TEST(ScratchArrayTest, SmallArraysLiveOnTheStackLargerOnesOnTheHeap)
{
    struct Case
    {
        std::size_t count;
        bool onHeap;
    };
    // 496 ints: 1984 + 15 = 1999 bytes, below 2000; 497: 2003.
    for (const Case c : {Case {1, false}, Case {496, false}, Case {497, true}, Case {50000, true}})
    {
        ScratchArray<std::int32_t> array(c.count);
        EXPECT_EQ(array.IsOnHeap(), c.onHeap) << c.count;
        ASSERT_NE(array.data(), nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(array.data()) % 16, 0u);
        // The last element is the one that would fall outside storage sized too small.
        array[c.count - 1] = 7;
        EXPECT_EQ(array[c.count - 1], 7);
    }
    // A count of zero yields a null pointer and does not count as heap storage.
    ScratchArray<std::int32_t> empty(0);
    EXPECT_EQ(empty.data(), nullptr);
    EXPECT_FALSE(empty.IsOnHeap());
}

/*
 * Checks a pool that hands out blocks of one size, cut from larger bubbles that it takes from the
 * heap when needed. Tests compare the addresses of blocks to see their order and reuse, and the
 * bubble count to see when memory was taken. Refusals are watched through a LogCapture set up
 * before the pool, since a pool can log while it is being built.
 */
#include "Runtime/Utilities/MemoryPool.h"

#include "tests/Runtime/Threads/LogCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(MemoryPool, BlocksComeInAscendingOrderOneBubbleAtATime)
{
    // A bubble of 64 bytes holds 64 / 16 = 4 blocks, and none is taken until the first request.
    MemoryPool pool(false, "test", 16, 64, kMemPoolAlloc);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);

    char* blocks[5];
    for (char*& block : blocks)
        block = static_cast<char*>(pool.Allocate(16));
    EXPECT_EQ(blocks[1], blocks[0] + 16);
    EXPECT_EQ(blocks[2], blocks[1] + 16);
    EXPECT_EQ(blocks[3], blocks[2] + 16);
    EXPECT_EQ(pool.GetBubbleCount(), 2u) << "the fifth block needs a second bubble";
    ASSERT_NE(blocks[4], nullptr);
}

TEST(MemoryPool, ReleasedBlocksAreReusedLastInFirstOut)
{
    MemoryPool pool(true, "test", 16, 64);
    void* first = pool.Allocate(8);
    void* second = pool.Allocate(16);
    // The block freed last comes back first. The null release in between must not disturb that
    // order, and the request for 8 bytes used up a whole block.
    pool.Deallocate(first);
    pool.Deallocate(second);
    pool.Deallocate(nullptr);
    EXPECT_EQ(pool.Allocate(16), second);
    EXPECT_EQ(pool.Allocate(16), first);
    EXPECT_EQ(pool.GetBubbleCount(), 1u);
}

TEST(MemoryPool, BlockSizeIsAtLeastAndAlignedToAPointer)
{
    struct Case
    {
        std::size_t requested;
        std::size_t bubble;
        std::size_t blockSize;
        std::size_t blocksPerBubble;
    };
    // With pointers of 8 bytes, 2 grows to 8, and 20 is rounded up to 24, giving 32768 / 24 = 1365
    // blocks with the remainder unused.
    const Case cases[] = {
        {2, 1024, sizeof(void*), 1024 / sizeof(void*)},
        {20, 32768, 24, 32768 / 24},
        {56, 32768, 56, 32768 / 56},
        {236, 65536, 240, 65536 / 240},
    };
    for (const Case& c : cases)
    {
        MemoryPool pool(false, "test", c.requested, c.bubble);
        EXPECT_EQ(pool.GetBlockSize(), c.blockSize) << c.requested;
        EXPECT_EQ(pool.GetBlocksPerBubble(), c.blocksPerBubble) << c.requested;
    }
}

TEST(MemoryPool, RequestsLargerThanABlockAreRefused)
{
    LogCapture log;
    MemoryPool pool(false, "test", 16, 64);
    EXPECT_EQ(pool.Allocate(20), nullptr);
    ASSERT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(log.Messages()[0], "requested larger amount than block size! requested: 20, blocksize: 16");
    // The request was refused before a bubble was taken, and the pool still serves requests that
    // fit.
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(pool.Allocate(16), nullptr);
}

TEST(MemoryPool, BubbleTooSmallForABlockTakesNoMemory)
{
    LogCapture log;
    MemoryPool pool(false, "test", 64, 32);
    // A block of 64 does not fit into a bubble of 32, which is logged on construction, before any
    // request.
    EXPECT_EQ(log.Messages().size(), 1u);
    EXPECT_EQ(pool.Allocate(8), nullptr);
    EXPECT_EQ(pool.Allocate(8), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
}

TEST(MemoryPool, FailedBubbleIsReportedAndPoolStaysEmpty)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer aborts on impossible heap requests";
#endif
    LogCapture log;
    // A bubble of 2 to the power of 50 bytes is more than the heap can give.
    MemoryPool pool(false, "test", 16, std::size_t{1} << 50);
    EXPECT_EQ(pool.Allocate(16), nullptr);
    EXPECT_EQ(pool.GetBubbleCount(), 0u);
    EXPECT_NE(std::find(log.Messages().begin(), log.Messages().end(), "out of memory!"), log.Messages().end());
}

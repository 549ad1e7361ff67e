/*
 * Exercises a stack allocator that serves requests from one fixed block and turns to separate
 * overflow blocks once its top leaves that block. Releasing the top pops it together with marked
 * allocations directly below, while releasing anything lower just marks it. The tests follow this
 * through returned addresses, used sizes and the number of blocks held under the overflow label. A
 * last group puts a per-thread front before such a stack and looks at it from a second thread.
 */
#include "Runtime/Allocator/StackAllocator.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Allocator/TLSAllocator.h"

namespace
{
constexpr std::size_t kBlockSize = 1024;

// Overflow blocks are taken under TempOverflow; counting that allocator's
// blocks shows whether an allocation overflowed and whether it was released.
int OverflowBlockCount() { return GetMemoryManager().GetAllocator(kMemTempOverflow)->GetNumberOfAllocations(); }
} // namespace

class StackAllocatorTest : public ::testing::Test
{
protected:
    StackAllocator m_Stack{kBlockSize, "ALLOC_TEMP_THREAD"};
    // Later counts are compared with this one rather than with zero, so blocks already held under
    // the overflow label do not disturb the tests.
    const int m_OverflowBaseline = OverflowBlockCount();
};

TEST_F(StackAllocatorTest, OutOfOrderReleaseOnlyMarksUntilTheTopIsReleased)
{
    void* first = m_Stack.Allocate(100, 16);
    void* second = m_Stack.Allocate(100, 16);
    void* third = m_Stack.Allocate(100, 16);
    EXPECT_EQ(m_Stack.GetUsedSize(), 300u);
    EXPECT_EQ(m_Stack.GetOverheadSize(), 3 * StackAllocator::kHeaderSize);

    m_Stack.Deallocate(second);
    EXPECT_EQ(m_Stack.GetUsedSize(), 200u);
    void* aboveThird = m_Stack.Allocate(100, 16);
    EXPECT_GT(aboveThird, third) << "a marked allocation keeps its room";
    // This has to go first, so that the third allocation is the top again for the next step.
    m_Stack.Deallocate(aboveThird);

    m_Stack.Deallocate(third);
    void* reused = m_Stack.Allocate(100, 16);
    EXPECT_EQ(reused, second) << "releasing the third popped the marked second too";
    m_Stack.Deallocate(reused);

    m_Stack.Deallocate(first);
    EXPECT_EQ(m_Stack.GetUsedSize(), 0u);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
    EXPECT_EQ(m_Stack.Allocate(100, 16), first) << "the stack is empty again";
}

TEST_F(StackAllocatorTest, ExactFitOverflowsAndSoDoesEverythingAboveIt)
{
    // Request and header space together come to exactly 1024 bytes. Reaching the very end of the
    // block counts as not fitting.
    void* exactFit = m_Stack.Allocate(kBlockSize - StackAllocator::HeaderSpace(16), 16);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline + 1);
    // Eight bytes would fit in the block, but placement follows the top, which now lies in an
    // overflow block.
    void* small = m_Stack.Allocate(8, 16);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline + 2) << "the top is outside the block";
    EXPECT_TRUE(m_Stack.Contains(exactFit));
    EXPECT_TRUE(m_Stack.Contains(small));

    m_Stack.Deallocate(exactFit);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline + 2) << "not the top: only marked";
    // Popping the top also pops the marked allocation below it, so both overflow blocks go at
    // once.
    m_Stack.Deallocate(small);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline);
    EXPECT_FALSE(m_Stack.Contains(small));

    void* nearlyFull = m_Stack.Allocate(kBlockSize - StackAllocator::HeaderSpace(16) - 16, 16);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline) << "one alignment step short of the end fits";
    m_Stack.Deallocate(nearlyFull);
}

TEST_F(StackAllocatorTest, ReallocateInPlaceOrIntoAnOverflowBlock)
{
    char* p = static_cast<char*>(m_Stack.Allocate(100, 16));
    std::memset(p, 'x', 100);
    // The allocation is the top and 300 bytes still fit, so it grows where it is; the used size
    // becomes 300, not 400.
    EXPECT_EQ(m_Stack.Reallocate(p, 300, 16), p);
    EXPECT_EQ(m_Stack.GetUsedSize(), 300u);
    EXPECT_EQ(m_Stack.Reallocate(p, 50, 16), p);

    // 2000 bytes exceed the 1024-byte block, so the contents move. The last size was 50, hence 50
    // characters to compare, and the old copy no longer counts in the used size.
    char* grown = static_cast<char*>(m_Stack.Reallocate(p, 2000, 16));
    ASSERT_NE(grown, nullptr);
    EXPECT_NE(grown, p);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline + 1);
    EXPECT_EQ(std::string(grown, 50), std::string(50, 'x'));
    EXPECT_EQ(m_Stack.GetUsedSize(), 2000u);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 1);

    m_Stack.Deallocate(grown);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline);
    EXPECT_EQ(m_Stack.Allocate(8, 16), p) << "the in-block copy was popped with it";
}

TEST_F(StackAllocatorTest, MovingAnOverflowBlockBelowTheTopRelinksTheChain)
{
    char* lower = static_cast<char*>(m_Stack.Allocate(2000, 16));
    void* upper = m_Stack.Allocate(16, 16);
    std::memset(lower, 'y', 2000);

    // Another allocation sits above this one and refers to it, so that link must follow the move.
    // Used size is then 8000 + 16.
    char* moved = static_cast<char*>(m_Stack.Reallocate(lower, 8000, 16));
    ASSERT_NE(moved, nullptr);
    EXPECT_EQ(std::string(moved, 2000), std::string(2000, 'y'));
    EXPECT_TRUE(m_Stack.Contains(moved));
    EXPECT_EQ(m_Stack.GetUsedSize(), 8016u);

    m_Stack.Deallocate(upper);
    EXPECT_TRUE(m_Stack.Contains(moved)) << "the upper allocation links to the moved block";
    m_Stack.Deallocate(moved);
    EXPECT_EQ(OverflowBlockCount(), m_OverflowBaseline);
    EXPECT_EQ(m_Stack.GetNumberOfAllocations(), 0);
}

TEST(StackAllocator, DestructionReleasesLiveOverflowBlocks)
{
    const int baseline = OverflowBlockCount();
    {
        StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
        stack.Allocate(100, 16);
        // This one exceeds the block and the next follows it out, so two overflow blocks are live
        // when the scope ends.
        stack.Allocate(4000, 16);
        stack.Allocate(10, 16);
        EXPECT_EQ(OverflowBlockCount(), baseline + 2);
    }
    EXPECT_EQ(OverflowBlockCount(), baseline);
}

TEST(StackAllocator, ReservesItsBlockAndNumbersItselfAfterTheManagersAllocators)
{
    StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
    EXPECT_EQ(stack.GetReservedSize(), kBlockSize);
    EXPECT_GT(stack.GetAllocatorIdentifier(), 21);
    EXPECT_FALSE(stack.Contains(&stack)) << "an empty stack contains nothing";
}

TEST(TLSAllocator, AThreadWithoutItsOwnAllocatorHasNothing)
{
    StackAllocator stack(kBlockSize, "ALLOC_TEMP_THREAD");
    TLSAllocator<StackAllocator> front("ALLOC_TEMP_THREAD", &stack);
    void* p = front.Allocate(64, 16);
    EXPECT_TRUE(front.Contains(p));
    EXPECT_EQ(front.GetUsedSize(), 64u);
    EXPECT_EQ(front.GetReservedSize(), kBlockSize);

    // The stack was given to the front on the main thread, so here every query answers empty and
    // an allocation yields null.
    std::thread other([&] {
        EXPECT_EQ(front.GetUsedSize(), 0u);
        EXPECT_EQ(front.GetTotalUsedSize(), 0u);
        EXPECT_EQ(front.GetReservedSize(), 0u);
        EXPECT_FALSE(front.Contains(p));
        EXPECT_EQ(front.Allocate(64, 16), nullptr);
    });
    other.join();

    front.Deallocate(p);
    EXPECT_FALSE(front.IsShared());
}

TEST_F(StackAllocatorTest, OddSizesKeepEveryHeaderPointerAligned)
{
    void* blocks[] = {m_Stack.Allocate(3, 1), m_Stack.Allocate(5, 1), m_Stack.Allocate(1, 2)};
    for (void* block : blocks)
        EXPECT_TRUE(IsAligned(block, alignof(StackAllocationHeader)));
    // The last block is the top and can grow from 1 to 7 bytes in place, giving 3 + 5 + 7 = 15.
    EXPECT_EQ(m_Stack.Reallocate(blocks[2], 7, 1), blocks[2]);
    EXPECT_EQ(m_Stack.GetUsedSize(), 15u);
    EXPECT_EQ(m_Stack.Allocate(SIZE_MAX / 2 + 1, 16), nullptr);
}

/*
 * Exercises an allocator that hands out aligned blocks, reports the size asked for and recognises
 * its own blocks by address. Ownership is tried against blocks from the system heap, another
 * allocator and a stack allocator, since a wrong claim would send a block to the wrong heap.
 */
#include "Runtime/Allocator/IphoneNewLabelAllocator.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/MirunDefaultAllocator.h"
#include "Runtime/Allocator/StackAllocator.h"

TEST(IphoneNewLabelAllocator, HonoursAlignmentAndKeepsNoStatistics)
{
    IphoneNewLabelAllocator allocator("test");
    for (std::size_t align : {1, 16, 64, 4096})
    {
        void* p = allocator.Allocate(40, align);
        ASSERT_NE(p, nullptr);
        // The expected alignment has a floor of 16: a request for 1 must still land on a 16-byte
        // boundary, one for 64 on 64.
        EXPECT_TRUE(IsAligned(p, std::max<std::size_t>(align, 16))) << align;
        EXPECT_EQ(allocator.GetPtrSize(p), 40u);
        EXPECT_TRUE(allocator.Contains(p));
        std::memset(p, 1, 40);
        allocator.Deallocate(p);
    }
    EXPECT_EQ(allocator.GetUsedSize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(IphoneNewLabelAllocator, ClaimsNoBlockOfAnyOtherHeap)
{
    IphoneNewLabelAllocator allocator("test");
    MirunDefaultAllocator<LowLevelAllocator> defaultAllocator("default");
    StackAllocator stack(1024, "stack");
    void* heapBlock = std::malloc(48);
    void* pageStart = nullptr;
    ASSERT_EQ(posix_memalign(&pageStart, 4096, 64), 0);
    void* defaultBlock = defaultAllocator.Allocate(48, 16);
    void* inBlock = stack.Allocate(48, 16);
    // 4000 bytes cannot fit in the 1024-byte stack, so this block has to come from outside it.
    void* overflow = stack.Allocate(4000, 16);

    for (void* foreign : {heapBlock, pageStart, defaultBlock, inBlock, overflow})
        EXPECT_FALSE(allocator.Contains(foreign));
    void* own = allocator.Allocate(48, 16);
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(own) + 16)) << "interior pointer";
    allocator.Deallocate(own);

    stack.Deallocate(overflow);
    stack.Deallocate(inBlock);
    defaultAllocator.Deallocate(defaultBlock);
    std::free(pageStart);
    std::free(heapBlock);
}

TEST(IphoneNewLabelAllocator, ReallocateKeepsContentAcrossAlignments)
{
    IphoneNewLabelAllocator allocator("test");
    char* p = static_cast<char*>(allocator.Allocate(10, 16));
    std::memcpy(p, "0123456789", 10);
    // After the first pass the size stays at 5000, so the next two resizes change the alignment
    // alone, up to 256 and back.
    const std::size_t aligns[] = {16, 256, 16};
    for (std::size_t align : aligns)
    {
        p = static_cast<char*>(allocator.Reallocate(p, 5000, align));
        ASSERT_NE(p, nullptr);
        EXPECT_TRUE(IsAligned(p, align));
        EXPECT_EQ(std::string(p, 10), "0123456789");
        EXPECT_EQ(allocator.GetPtrSize(p), 5000u);
        EXPECT_TRUE(allocator.Contains(p));
    }
    // Adding 16 bytes to this size would wrap around to 7, so the request must be refused before
    // such a sum is used.
    EXPECT_EQ(allocator.Reallocate(p, SIZE_MAX - 8, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(p)) << "a failed resize keeps the block";
    allocator.Deallocate(p);
}

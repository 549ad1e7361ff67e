/*
 * Checks the default allocator's bookkeeping at three levels: the allocator itself, the address
 * map that tells its blocks from others, and the recycler that keeps small released blocks for a
 * thread. Used size, overhead, count and peak must be exact, and map tables count as overhead, so
 * it falls to zero with the last block. Content is followed across a resize by a byte pattern
 * written before and read back after. The threaded tests read totals when the workers are joined
 * or held at a barrier, since figures in motion have no exact expected value.
 */
#include "Runtime/Allocator/MirunDefaultAllocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <barrier>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "Runtime/Allocator/AllocationMath.h"
#include "Runtime/Allocator/LowLevelAllocator.h"
#include "Runtime/Allocator/RawBlockRecycler.h"

namespace
{
using DefaultAllocator = MirunDefaultAllocator<LowLevelAllocator>;
using AddressMap = AllocatorAddressMap<LowLevelAllocator>;

// Byte i holds seed + i, cut to 8 bits: with seed 7, byte 0 holds 7 and byte 249 holds 0.
// Neighbouring bytes differ, so content shifted by a few bytes is noticed.
void FillPattern(void* p, std::size_t size, unsigned char seed)
{
    for (std::size_t i = 0; i < size; ++i)
        static_cast<unsigned char*>(p)[i] = static_cast<unsigned char>(seed + i);
}

// A size smaller than the one filled is fine: the pattern depends on the position alone, so any
// prefix can be checked.
bool HasPattern(const void* p, std::size_t size, unsigned char seed)
{
    for (std::size_t i = 0; i < size; ++i)
    {
        if (static_cast<const unsigned char*>(p)[i] != static_cast<unsigned char>(seed + i))
            return false;
    }
    return true;
}
} // namespace

TEST(MirunDefaultAllocator, FirstBlockCountsItsOverheadAndEveryMapTable)
{
    DefaultAllocator allocator("test");
    void* p = allocator.Allocate(100, 16);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsAligned(p, 16));
    EXPECT_EQ(allocator.GetPtrSize(p), 100u);
    EXPECT_EQ(allocator.GetUsedSize(), 100u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
    // 23 bytes go to the block itself. The rest is a complete path of map tables, created because
    // the allocator was empty.
    EXPECT_EQ(allocator.GetOverheadSize(), 16 + 7 + AddressMap::PathBytes());
    EXPECT_TRUE(allocator.Contains(p));

    allocator.Deallocate(p);
    EXPECT_EQ(allocator.GetUsedSize(), 0u);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u) << "every map table, the root included, is released";
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    // The peak is a record and does not follow the used size down.
    EXPECT_EQ(allocator.GetPeakUsedSize(), 100u);
    EXPECT_FALSE(allocator.Contains(p));
}

TEST(MirunDefaultAllocator, SizesUseBothHalfWordsAndEveryAlignmentIsHonoured)
{
    // 1 << 20 is 0x100000 and has nothing in its low 16 bits. Adding 12345, which is 0x3039, puts
    // bits in both halves, while the small sizes fit in the low one.
    const struct
    {
        std::size_t size;
        std::size_t align;
    } cases[] = {{1, 1}, {3, 4}, {40, 8}, {1u << 20, 16}, {(1u << 20) + 12345, 64}, {5000, 4096}};
    DefaultAllocator allocator("test");
    for (const auto& c : cases)
    {
        void* p = allocator.Allocate(c.size, c.align);
        ASSERT_NE(p, nullptr) << c.size;
        EXPECT_TRUE(IsAligned(p, c.align)) << c.align;
        EXPECT_EQ(allocator.GetPtrSize(p), c.size);
        // Writes the block to its last byte. The ownership check and the release after it would
        // suffer if the usable size were smaller than promised.
        std::memset(p, 0xAB, c.size);
        EXPECT_TRUE(allocator.Contains(p));
        allocator.Deallocate(p);
    }
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
}

TEST(MirunDefaultAllocator, RefusesWhatTheHeaderCannotDescribe)
{
    DefaultAllocator allocator("test");
    EXPECT_EQ(allocator.Allocate(0, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(DefaultAllocator::kMaxSize + 1, 16), nullptr);
    // Adding even one byte of header to this size would wrap to zero, so the limit has to be
    // checked before any sum.
    EXPECT_EQ(allocator.Allocate(SIZE_MAX, 16), nullptr);
    EXPECT_EQ(allocator.Allocate(16, DefaultAllocator::kMaxAlign * 2), nullptr);
    // Refused requests must not leave a trace in the count.
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(MirunDefaultAllocator, ClaimsOnlyItsOwnUserPointers)
{
    DefaultAllocator allocator("test");
    DefaultAllocator other("other");
    void* mine = allocator.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    void* heap = std::malloc(64);
    int local = 0;

    EXPECT_TRUE(allocator.Contains(mine));
    // The address lies in a block of this allocator but does not start it. Accepting it would let
    // a release work from the wrong place.
    EXPECT_FALSE(allocator.Contains(static_cast<char*>(mine) + 4)) << "interior pointer";
    EXPECT_FALSE(allocator.Contains(theirs));
    EXPECT_FALSE(allocator.Contains(heap));
    EXPECT_FALSE(allocator.Contains(&local));
    // Cut to its low 48 bits this address would be zero, so the map has to reject the high bits
    // and not drop them.
    EXPECT_FALSE(allocator.Contains(reinterpret_cast<void*>(std::uintptr_t{1} << 50))) << "beyond 48 bits";

    std::free(heap);
    other.Deallocate(theirs);
    allocator.Deallocate(mine);
}

TEST(MirunDefaultAllocator, ReallocateKeepsContentAndAFailureKeepsTheBlock)
{
    DefaultAllocator allocator("test");
    void* p = allocator.Allocate(100, 16);
    FillPattern(p, 100, 7);

    // The steps grow the block, change the alignment alone, shrink it and grow it again.
    const struct
    {
        std::size_t size;
        std::size_t align;
    } steps[] = {{5000, 16}, {5000, 4096}, {60, 16}, {100, 8}};
    std::size_t kept = 100;
    for (const auto& step : steps)
    {
        void* resized = allocator.Reallocate(p, step.size, step.align);
        ASSERT_NE(resized, nullptr);
        // Content survives up to the smallest size so far: 100, 100, 60 and still 60, since
        // growing back to 100 does not restore the 40 bytes that were cut.
        kept = std::min(kept, step.size);
        EXPECT_TRUE(IsAligned(resized, step.align));
        EXPECT_TRUE(HasPattern(resized, kept, 7)) << step.size;
        EXPECT_EQ(allocator.GetUsedSize(), step.size);
        EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);
        p = resized;
    }

    EXPECT_EQ(allocator.Reallocate(p, DefaultAllocator::kMaxSize + 1, 16), nullptr);
    EXPECT_TRUE(allocator.Contains(p));
    EXPECT_TRUE(HasPattern(p, kept, 7));
    // The size set by the last successful step, untouched by the refused one.
    EXPECT_EQ(allocator.GetUsedSize(), 100u);

    // Unlike a new allocation of zero bytes, which gives null, this replaces p with a block of
    // size 0 that still has to be released.
    void* empty = allocator.Reallocate(p, 0, 16);
    ASSERT_NE(empty, nullptr) << "resizing to nothing still yields a block";
    EXPECT_EQ(allocator.GetPtrSize(empty), 0u);
    allocator.Deallocate(empty);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
}

// Blocks beyond the recycled sizes are resized by the heap itself, in place
// where it has room; either way the figures are those of the new size alone,
// the peak included, and the old address is no block any more once it moved.
TEST(MirunDefaultAllocator, LargeBlocksResizedInPlaceOrMovedKeepExactFigures)
{
    DefaultAllocator allocator("test");
    void* p = allocator.Allocate(5000, 16);
    FillPattern(p, 5000, 3);
    // Allocated right after p so that it may sit behind it and block growth in place. It stays at
    // 5000 bytes throughout and is part of the totals below.
    void* neighbour = allocator.Allocate(5000, 16);
    const std::size_t sizes[] = {20000, 8000, 300000, 6000, 40000, 2000};
    std::size_t kept = 5000;
    // Both blocks together before the first resize: 5000 + 5000.
    std::size_t peak = 10000;
    int moves = 0;
    for (std::size_t size : sizes)
    {
        void* resized = allocator.Reallocate(p, size, 16);
        ASSERT_NE(resized, nullptr) << size;
        kept = std::min(kept, size);
        // The first resize gives 20000 + 5000 = 25000. Counting the old and the new block together
        // during a move would give 30000 and fail the exact comparison below.
        peak = std::max(peak, size + 5000);
        EXPECT_TRUE(IsAligned(resized, 16));
        EXPECT_TRUE(HasPattern(resized, kept, 3)) << size;
        EXPECT_EQ(allocator.GetPtrSize(resized), size);
        EXPECT_EQ(allocator.GetUsedSize(), size + 5000);
        EXPECT_EQ(allocator.GetPeakUsedSize(), peak) << size;
        EXPECT_EQ(allocator.GetNumberOfAllocations(), 2);
        EXPECT_TRUE(allocator.Contains(resized));
        if (resized != p)
        {
            ++moves;
            // If the old address stayed in the map, a later system heap block at that address
            // would be taken for one of this allocator's.
            EXPECT_FALSE(allocator.Contains(p));
        }
        p = resized;
    }
    EXPECT_GT(moves, 0) << "the neighbour leaves the heap no room for some of the growths";
    allocator.Deallocate(neighbour);
    allocator.Deallocate(p);
    EXPECT_EQ(allocator.GetUsedSize(), 0u);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(MirunDefaultAllocator, ConcurrentUseKeepsTheBookkeepingExact)
{
    DefaultAllocator allocator("test");
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
    {
        threads.emplace_back([&allocator, t] {
            std::vector<void*> live;
            for (int i = 0; i < 2000; ++i)
            {
                // Sizes run from 16 to 160 bytes in steps of 24, so the 16 patterned bytes fit in
                // the smallest.
                void* p = allocator.Allocate(16 + (i % 7) * 24, 16);
                FillPattern(p, 16, static_cast<unsigned char>(t));
                // Every third block moves to 300 bytes and a stricter alignment, which mixes
                // resizes with the other threads' allocations and releases.
                if (i % 3 == 0)
                    p = allocator.Reallocate(p, 300, 32);
                EXPECT_TRUE(HasPattern(p, 16, static_cast<unsigned char>(t)));
                live.push_back(p);
                // Releases the oldest block once 51 are held, so that blocks live through many
                // operations of the other threads.
                if (live.size() > 50)
                {
                    allocator.Deallocate(live.front());
                    live.erase(live.begin());
                }
            }
            for (void* p : live)
            {
                EXPECT_TRUE(allocator.Contains(p));
                allocator.Deallocate(p);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.GetUsedSize(), 0u);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

// Threads with heaps of their own take turns, each step on one of them; the
// peak must be the highest used size reached, never a bound on it, while
// threads work under ceilings of their own.
TEST(MirunDefaultAllocator, PeakIsTheHighestUsedSizeReachedWhileThreadsTakeTurns)
{
    struct Step
    {
        int thread;
        int blocks; // 0: the thread releases all it holds
        std::size_t size;
    };
    // Each row is one thread's turn. Threads release and refill in changing order, so the highest
    // total is reached by different mixes of holders.
    const Step steps[] = {
        {0, 200, 64}, {0, 0, 0},    {1, 100, 64}, {0, 150, 64}, {1, 0, 0},   {2, 100, 100}, {0, 0, 0},
        {2, 0, 0},    {1, 300, 64}, {1, 10, 64},  {0, 40, 64},  {0, 0, 0},   {0, 40, 64},   {0, 0, 0},
        {2, 5, 4096}, {1, 0, 0},    {2, 0, 0},    {0, 1, 40000}, {0, 0, 0}, {1, 400, 100}, {1, 0, 0},
    };
    constexpr int kThreads = 3;
    DefaultAllocator allocator("test");
    // The extra party is the test's own thread, which checks the figures between turns.
    std::barrier turn(kThreads + 1);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
    {
        threads.emplace_back([&, t] {
            std::vector<void*> held;
            for (const Step& step : steps)
            {
                if (step.thread == t && step.blocks == 0)
                {
                    for (void* p : held)
                        allocator.Deallocate(p);
                    held.clear();
                }
                // A release step has 0 blocks, so this loop does nothing for it, nor for threads
                // whose turn it is not.
                for (int i = 0; step.thread == t && i < step.blocks; ++i)
                    held.push_back(allocator.Allocate(step.size, 16));
                // The first wait says that the step is done, the second that the figures were
                // checked. With one wait the next step could start while they are being read.
                turn.arrive_and_wait();
                turn.arrive_and_wait();
            }
        });
    }
    std::size_t heldBy[kThreads] = {};
    std::size_t peak = 0;
    for (const Step& step : steps)
    {
        // Mirrors the allocator's figures: step 0 holds 200 * 64 = 12800, the peak so far. After
        // step 3 thread 1 has 6400 and thread 0 has 9600, so the peak rises to 16000.
        heldBy[step.thread] = step.blocks == 0 ? 0 : heldBy[step.thread] + step.blocks * step.size;
        std::size_t used = 0;
        for (std::size_t held : heldBy)
            used += held;
        peak = std::max(peak, used);
        turn.arrive_and_wait();
        // The step is a reference into the array, so the pointer difference is its index.
        EXPECT_EQ(allocator.GetUsedSize(), used) << "after step " << (&step - steps);
        EXPECT_EQ(allocator.GetPeakUsedSize(), peak) << "after step " << (&step - steps);
        turn.arrive_and_wait();
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
}

TEST(AllocatorAddressMap, AnswersStayExactAcrossLeavesKeptTablesAndTheLeafAtHand)
{
    AddressMap map;
    const auto at = [](std::uintptr_t address) { return reinterpret_cast<const void*>(address); };
    // The first and last of these lie at either end of one leaf's range, and 0x12000 is the first
    // address of the next leaf.
    const std::uintptr_t sameLeaf[] = {0x10000, 0x10004, 0x11FFC};
    const std::uintptr_t otherLeaf = 0x12000;
    const std::uintptr_t farAway = std::uintptr_t{1} << 40;

    std::size_t created = 0;
    std::size_t bytes = 0;
    for (std::uintptr_t address : sameLeaf)
    {
        ASSERT_TRUE(map.Insert(at(address), bytes));
        // Each insertion reports the bytes of the tables it had to create. The first pays for the
        // whole path and the other two add nothing.
        created += bytes;
    }
    EXPECT_EQ(created, AddressMap::PathBytes()) << "one path of tables for one leaf";
    ASSERT_TRUE(map.Insert(at(otherLeaf), bytes));
    EXPECT_EQ(bytes, AddressMap::TableBytes(AddressMap::kInteriorLevels)) << "a second leaf under the same tables";
    created += bytes;
    ASSERT_TRUE(map.Insert(at(farAway), bytes));
    created += bytes;

    EXPECT_TRUE(map.Contains(at(0x10004)));
    EXPECT_FALSE(map.Contains(at(0x10008)));
    EXPECT_FALSE(map.Contains(at(0x12004)));
    EXPECT_FALSE(map.Contains(at(farAway + 4)));

    std::size_t released = 0;
    // A refused removal must leave the map as it was, so its byte count is not added to the total.
    EXPECT_FALSE(map.Remove(at(0x10008), bytes)) << "not a member";
    ASSERT_TRUE(map.Remove(at(otherLeaf), bytes));
    EXPECT_EQ(bytes, AddressMap::TableBytes(AddressMap::kInteriorLevels)) << "its leaf emptied";
    released += bytes;
    EXPECT_FALSE(map.Remove(at(otherLeaf), bytes)) << "removed twice";
    EXPECT_FALSE(map.Contains(at(otherLeaf)));
    EXPECT_TRUE(map.Contains(at(0x11FFC))) << "the leaf at hand changed, the answers did not";

    // A released leaf comes back zeroed for a new block.
    ASSERT_TRUE(map.Insert(at(otherLeaf + 4), bytes));
    // The insertion brought a leaf back into use whose bytes were already counted as released, so
    // they come off again. Otherwise the two totals could not match at the end.
    released -= bytes;
    // The address removed earlier must not reappear with the leaf. A stale entry in the reused
    // table would show here.
    EXPECT_FALSE(map.Contains(at(otherLeaf)));
    for (std::uintptr_t address : {sameLeaf[0], sameLeaf[1], sameLeaf[2], otherLeaf + 4, farAway})
    {
        ASSERT_TRUE(map.Remove(at(address), bytes)) << address;
        released += bytes;
    }
    EXPECT_EQ(released, created) << "every table created is released again";
    EXPECT_FALSE(map.Contains(at(farAway)));
}

TEST(AllocatorAddressMap, RemovalInARegionKeepsItsLastBlockForTheCallerThatMayReleaseTheRegion)
{
    AddressMap map;
    AddressMap::RegionKeptTables kept;
    const auto at = [](std::uintptr_t address) { return reinterpret_cast<const void*>(address); };
    const std::uintptr_t first = 0x10000;
    // One leaf's span further on, so the two blocks share a region but not a leaf.
    const std::uintptr_t second = first + (std::uintptr_t{1} << AddressMap::kLeafShift);
    std::size_t bytes = 0;
    // The region has to exist before blocks go in, as the insertions below work on the table
    // returned here.
    std::uintptr_t* region = map.CreateRegion(at(first), bytes);
    ASSERT_NE(region, nullptr);
    std::uintptr_t* leaf = nullptr;
    for (std::uintptr_t address : {first, second})
        ASSERT_TRUE(map.InsertInRegion(region, at(address), bytes, leaf, kept));

    using Removal = AddressMap::RegionRemoval;
    EXPECT_EQ(map.RemoveFromRegionUnlessLast(region, at(first + 4), bytes, kept), Removal::kNotMember);
    EXPECT_EQ(bytes, 0u);
    EXPECT_EQ(map.RemoveFromRegionUnlessLast(region, at(second), bytes, kept), Removal::kRemoved);
    EXPECT_EQ(bytes, AddressMap::TableBytes(AddressMap::kInteriorLevels)) << "its leaf emptied";
    EXPECT_EQ(map.RemoveFromRegionUnlessLast(region, at(second), bytes, kept), Removal::kNotMember) << "removed";
    // The last block is reported but not removed, so the caller can first get ready to release the
    // region too.
    EXPECT_EQ(map.RemoveFromRegionUnlessLast(region, at(first), bytes, kept), Removal::kLastInRegion);
    EXPECT_EQ(bytes, 0u);
    EXPECT_TRUE(map.Contains(at(first))) << "the last block stays";
    EXPECT_FALSE(map.Contains(at(second)));

    // The plain removal does take the last block. It has to come before the release, which acts on
    // an empty region.
    ASSERT_TRUE(map.RemoveFromRegion(region, at(first), bytes, kept));
    EXPECT_GT(map.ReleaseRegionIfEmpty(at(first)), 0u);
    EXPECT_FALSE(map.Contains(at(first)));
    // Tables left in kept belong to the caller, so they are freed once no further call takes it.
    AddressMap::FreeKeptTables(kept);
}

TEST(MirunDefaultAllocator, ReleasesOnlyItsOwnBlocksWhenAskedToReleaseIfOwned)
{
    DefaultAllocator allocator("test");
    DefaultAllocator other("other");
    void* mine = allocator.Allocate(64, 16);
    void* theirs = other.Allocate(64, 16);
    // The answer tells the caller to look for another owner. The block stays with its allocator,
    // as the next check shows.
    EXPECT_FALSE(allocator.DeallocateIfOwned(theirs));
    EXPECT_TRUE(other.Contains(theirs));
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 1);

    EXPECT_TRUE(allocator.DeallocateIfOwned(mine));
    // The first release removed the address from the allocator's records, so a second one is
    // refused and the figures are not reduced twice.
    EXPECT_FALSE(allocator.DeallocateIfOwned(mine)) << "already released";
    EXPECT_EQ(allocator.GetNumberOfAllocations(), 0);
    EXPECT_EQ(allocator.GetUsedSize(), 0u);
    EXPECT_EQ(allocator.GetOverheadSize(), 0u);
    other.Deallocate(theirs);
}

TEST(RawBlockRecycler, AThreadGetsItsReleasedSmallBlocksBackAndNoLargeOnes)
{
    using Recycler = RawBlockRecycler<LowLevelAllocator>;
    // What is kept belongs to a thread, so a new one starts with nothing left from earlier tests.
    std::thread([] {
        void* small = Recycler::Take(100);
        Recycler::GiveBack(small, 100);
        // Under the address sanitizer a thread keeps nothing: the block went back to the heap.
        void* kept = Recycler::TakeKept(97);
        EXPECT_EQ(kept, Recycler::kKeptBytesPerThread != 0 ? small : nullptr) << "same class of 16 bytes";
        small = kept != nullptr ? kept : Recycler::Take(97);
        void* other = Recycler::Take(200);
        // The first block is in use again at this point and must not be handed out a second time.
        EXPECT_NE(other, small);
        Recycler::GiveBack(other, 200);
        Recycler::GiveBack(small, 97);

        // One byte above the limit. The whole length is written before the block goes back, to
        // show that the full size was usable.
        void* large = Recycler::Take(Recycler::kLargestRecycledSize + 1);
        std::memset(large, 0x5A, Recycler::kLargestRecycledSize + 1);
        Recycler::GiveBack(large, Recycler::kLargestRecycledSize + 1);
    }).join();
}

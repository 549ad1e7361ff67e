/*
 * Checks the two caches that serve blocks straight from memory, one over a single array and one
 * over a list of separate blocks. Both offer the same locking calls as a file cache, so a
 * CachedReader can run over them. The array test compares raw pointers to show that nothing is
 * copied, and the list test reads across block borders.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/MemoryCacheReader.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

TEST(MemoryCacheReaderTests, BlocksAreTheArraysOwnMemoryClippedToItsSize)
{
    dynamic_array<std::uint8_t> bytes(kMemDefault);
    bytes.SetSizeFilled(300, 0);
    MemoryCacheReader cache(bytes);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;

    cache.LockBlock(1, start, end);
    EXPECT_EQ(start, bytes.data() + 256);
    EXPECT_EQ(end, bytes.data() + 300);
    // Block 2 would start at 512, past the 300 bytes. Its lock is still paired with an unlock, and
    // the count ends at zero.
    cache.LockBlock(2, start, end);
    EXPECT_EQ(start, nullptr);
    cache.UnlockBlock(2);
    cache.UnlockBlock(1);
    EXPECT_EQ(cache.GetLockCount(), 0);
    EXPECT_EQ(cache.GetAddressOfMemory(), bytes.data());
}

TEST(MemoryCacheReaderTests, BlockListServesReadsAcrossItsBlocks)
{
    // The sizes add up to the 19 bytes given to the cache, holding the values 0 to 18.
    std::vector<std::uint8_t> first(8), second(8), third(3);
    std::uint8_t value = 0;
    for (auto* block : {&first, &second, &third})
    {
        for (std::uint8_t& byte : *block)
            byte = value++;
    }
    std::uint8_t* blocks[] = {first.data(), second.data(), third.data()};
    MemoryCacherReadBlocks cache(blocks, 19, 8);

    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    cache.LockBlock(2, start, end);
    EXPECT_EQ(end - start, 3);

    // Through the cursor: a value split between blocks and a bulk read.
    CachedReader reader;
    // The 13 bytes from offset 6 end at 19. The first read crosses the border at 8, the second the
    // one at 16.
    reader.InitRead(cache, 6, 13);
    std::uint8_t split[4] = {};
    reader.Read(split, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(split, split + 4), (std::vector<std::uint8_t>{6, 7, 8, 9}));
    std::vector<std::uint8_t> rest(9);
    reader.ReadDirect(rest.data(), rest.size());
    EXPECT_EQ(rest, (std::vector<std::uint8_t>{10, 11, 12, 13, 14, 15, 16, 17, 18}));
    EXPECT_EQ(reader.End(), 19u);
    EXPECT_EQ(cache.GetAddressOfMemory(), first.data());
}

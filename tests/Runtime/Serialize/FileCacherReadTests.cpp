/*
 * Checks a block cache that reads a file through locks on fixed-size blocks. Each test with data
 * writes a temporary file whose bytes count up and wrap at 256, so the expected byte at an offset
 * is that offset modulo 256. A lock hands back a start and end pointer, an unlock releases the
 * block for eviction, and the tests then ask which blocks stayed cached. Direct reads and a file
 * that cannot be opened are checked through the captured log.
 */
#include "Runtime/Serialize/FileCacherRead.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "Runtime/Utilities/File.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
class FileCacherReadTest : public ::testing::Test
{
protected:
    std::string MakeCountingFile(std::size_t size)
    {
        std::vector<std::uint8_t> bytes(size);
        std::iota(bytes.begin(), bytes.end(), std::uint8_t{0});
        const std::string path = folder.file("data.bin");
        EXPECT_TRUE(WriteBytesToFile(bytes.data(), bytes.size(), path));
        return path;
    }

    quorva::test::TemporaryDirectory folder;
};

TEST_F(FileCacherReadTest, UnlockedBlocksBeyondTheMaximumGoLeastRecentlyUsedFirst)
{
    // The file holds 1024 / 256 = 4 blocks, and the last argument keeps at most two unlocked ones.
    FileCacherRead cache(MakeCountingFile(1024), 256, 2);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    for (std::size_t block = 0; block < 3; ++block)
    {
        cache.LockBlock(block, start, end);
        EXPECT_EQ(start[0], static_cast<std::uint8_t>(block * 256));
        cache.UnlockBlock(block);
    }
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
    EXPECT_FALSE(cache.IsBlockCached(0));
    EXPECT_TRUE(cache.IsBlockCached(1));
    EXPECT_TRUE(cache.IsBlockCached(2));
}

TEST_F(FileCacherReadTest, LockedBlocksAreNeverEvicted)
{
    FileCacherRead cache(MakeCountingFile(1024), 256, 2);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    for (std::size_t block = 0; block < 3; ++block)
        cache.LockBlock(block, start, end);
    // Locks outrank the maximum, so all three blocks stay. Once block 0 is unlocked it is the only
    // one that may go, and it goes within that call.
    EXPECT_EQ(cache.GetCachedBlockCount(), 3u);
    cache.UnlockBlock(0);
    EXPECT_EQ(cache.GetCachedBlockCount(), 2u);
    EXPECT_FALSE(cache.IsBlockCached(0));
}

TEST_F(FileCacherReadTest, RepeatedLocksOfOneBlockAndItsEvictionKeepTheRightBytes)
{
    FileCacherRead cache(MakeCountingFile(1024), 256, 1);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    // With room for one block, this order meets both a block still cached (0 after 0, 3 after 3)
    // and one that was evicted and must be read again (0 after 1, 1 after 3).
    const std::size_t order[] = {0, 0, 1, 0, 3, 3, 1};
    for (std::size_t block : order)
    {
        cache.LockBlock(block, start, end);
        cache.LockBlock(block, start, end);
        EXPECT_EQ(start[5], static_cast<std::uint8_t>(block * 256 + 5)) << block;
        cache.UnlockBlock(block);
        EXPECT_TRUE(cache.IsBlockCached(block)) << "still locked once";
        cache.UnlockBlock(block);
        EXPECT_EQ(cache.GetCachedBlockCount(), 1u);
    }
    cache.UnlockBlock(1);
    EXPECT_TRUE(cache.IsBlockCached(1)) << "an unlock too many changes nothing";
}

TEST_F(FileCacherReadTest, BlocksEndAtTheFileEnd)
{
    FileCacherRead cache(MakeCountingFile(10000), 7168, 2);
    EXPECT_EQ(cache.GetDataLength(), 10000u);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    cache.LockBlock(1, start, end);
    // Block 1 starts at 7168, so 10000 - 7168 = 2832 bytes are left for it.
    EXPECT_EQ(end - start, 2832);
    EXPECT_EQ(start[0], static_cast<std::uint8_t>(7168 % 256));
    cache.UnlockBlock(1);

    // Past the end there is no block, rather than one that ends before it starts.
    cache.LockBlock(2, start, end);
    EXPECT_EQ(start, nullptr);
    EXPECT_EQ(end, nullptr);
    // The byte offset of this block does not fit in size_t, so an end check done on the multiplied
    // offset could wrap.
    cache.LockBlock(SIZE_MAX / 4, start, end);
    EXPECT_EQ(start, nullptr);

    // Locked again, each block keeps its own length, whichever was used last.
    const std::size_t blocks[] = {1, 1, 0, 0, 1};
    for (std::size_t block : blocks)
    {
        cache.LockBlock(block, start, end);
        EXPECT_EQ(end - start, block == 0 ? 7168 : 2832) << block;
        cache.UnlockBlock(block);
    }
}

TEST_F(FileCacherReadTest, DirectReadsPastTheEndAreReportedAndZeroFilled)
{
    FileCacherRead cache(MakeCountingFile(300), 256, 2);
    std::uint8_t bytes[8];
    {
        LogCapture log;
        // 296 + 4 is exactly the file size of 300, which still counts as inside.
        cache.ReadDirect(bytes, 296, 4);
        EXPECT_EQ(log.Count(), 0u);
        EXPECT_EQ(bytes[0], static_cast<std::uint8_t>(296 % 256));
    }
    LogCapture log;
    // The 0xAA filling proves that the zeros come from the read. Offsets 296 to 299 fill the first
    // four bytes, and the other four lie past the end.
    std::fill(std::begin(bytes), std::end(bytes), 0xAA);
    cache.ReadDirect(bytes, 296, 8);
    EXPECT_TRUE(log.Contains("m_FileSize - position < size"));
    EXPECT_EQ(bytes[3], static_cast<std::uint8_t>(299 % 256));
    EXPECT_EQ(bytes[4], 0);
    EXPECT_EQ(bytes[7], 0);
}

TEST_F(FileCacherReadTest, MissingFileIsReportedAndHasNoData)
{
    LogCapture log;
    const std::string missing = folder.file("missing.bin");
    FileCacherRead cache(missing, 256, 2);
    EXPECT_TRUE(log.Contains("Could not open file " + missing + " for read"));
    EXPECT_EQ(cache.GetDataLength(), 0u);
    EXPECT_EQ(cache.GetSourceName(), missing);
}
} // namespace

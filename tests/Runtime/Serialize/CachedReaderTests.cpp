/*
 * Runs a CachedReader over an in-memory cache that logs block locks and direct reads, so the tests
 * can check which path served a read as well as the bytes it returned. A cursor is set up with
 * InitRead for a range, moved by Read, ReadDirect, Skip or Align, and closed with End, which
 * returns the final position and leaves no block locked. Reads beyond the range or the data must
 * give zeros and log the corruption message, which LogCapture collects.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Serialize/CacheReadContext.h"
#include "Runtime/Serialize/CachedReader.h"
#include "Runtime/Serialize/ResourceImage.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// Bytes 0, 1, 2 ... in 256-byte blocks, recording how the cursor uses them.
class RecordingCacheReader : public CacheReaderBase
{
public:
    // Values wrap at 256, so each full block holds the same bytes. A cursor that locked the wrong
    // block would therefore show up in lockedBlocks and not in the bytes it read.
    explicit RecordingCacheReader(std::size_t length) : m_Bytes(length)
    {
        for (std::size_t i = 0; i < length; ++i)
            m_Bytes[i] = static_cast<std::uint8_t>(i);
    }

    void ReadDirect(void* destination, std::size_t position, std::size_t size) override
    {
        // Noted as position and size, which lets a test tell a copy that bypassed the block locks
        // from one that went through them.
        directReads.emplace_back(position, size);
        std::copy_n(m_Bytes.data() + position, size, static_cast<std::uint8_t*>(destination));
    }
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override
    {
        lockedBlocks.push_back(block);
        // Goes up here and down in UnlockBlock, so zero after End means that the cursor released
        // what it had locked.
        ++lockCount;
        start = m_Bytes.data() + block * 256;
        // The last block can be short: with 300 bytes, block 1 starts at 256 and ends after 44
        // bytes. A block past the data must not be asked for, as the subtraction would wrap.
        end = start + std::min<std::size_t>(256, m_Bytes.size() - block * 256);
    }
    void UnlockBlock(std::size_t) override { --lockCount; }
    std::size_t GetBlockSize() const override { return 256; }
    std::string GetSourceName() const override { return "recorded.asset"; }
    std::size_t GetDataLength() const override { return m_Bytes.size(); }

    std::vector<std::pair<std::size_t, std::size_t>> directReads;
    std::vector<std::size_t> lockedBlocks;
    int lockCount = 0;

private:
    std::vector<std::uint8_t> m_Bytes;
};

// The path in the message comes from the cache's GetSourceName, so this text also checks that the
// reader asks its source for the name.
const std::string kCorruptedMessage =
    "The file 'recorded.asset' is corrupted! Remove it and launch mirun again!\n[Position out of bounds!]";

std::vector<std::uint8_t> ExpectedBytes(std::size_t first, std::size_t count)
{
    std::vector<std::uint8_t> bytes(count);
    for (std::size_t i = 0; i < count; ++i)
        bytes[i] = static_cast<std::uint8_t>(first + i);
    return bytes;
}
} // namespace

TEST(CachedReaderTests, ValuesInsideABlockNeverReachTheCacheAndCrossingsSplit)
{
    struct Case
    {
        std::size_t position;
        std::vector<std::size_t> lockedBlocks;
    };
    const Case cases[] = {
        {252, {0}},     // ends exactly at the block end: still the fast path
        {254, {0, 1}},  // 2 bytes from block 0, 2 from block 1
    };
    for (const Case& c : cases)
    {
        RecordingCacheReader cache(1024);
        CachedReader reader;
        // The range runs from the case's position to the end of the data, so only the block
        // boundary can influence how the read is served.
        reader.InitRead(cache, c.position, 1024 - c.position);
        std::uint8_t value[4] = {};
        reader.Read(value, 4);
        EXPECT_EQ(std::vector<std::uint8_t>(value, value + 4), ExpectedBytes(c.position, 4)) << c.position;
        EXPECT_EQ(cache.lockedBlocks, c.lockedBlocks) << c.position;
        EXPECT_EQ(reader.End(), c.position + 4);
        EXPECT_EQ(cache.lockCount, 0);
    }
}

TEST(CachedReaderTests, RangesThroughOneContextLockTheBlockOfTheirStartInAnyOrder)
{
    // Forwards inside a block, across boundaries, backwards, and to the
    // first and last byte of a block: the context's remembered block must
    // never stand in for another.
    const std::size_t starts[] = {300, 310, 511, 512, 10, 767, 256, 255, 1020};
    RecordingCacheReader cache(1024);
    CacheReadContext context(cache);
    for (std::size_t start : starts)
    {
        cache.lockedBlocks.clear();
        CachedReader reader;
        // Only the start at 1020 is shortened, to the 4 bytes left before 1024. The others read 8
        // bytes.
        const std::size_t size = std::min<std::size_t>(8, 1024 - start);
        reader.InitRead(cache, context, start, size);
        std::vector<std::uint8_t> bytes(size);
        reader.Read(bytes.data(), size);
        EXPECT_EQ(bytes, ExpectedBytes(start, size)) << start;
        // Only the first lock is compared, because a range may go on into the next block: 511
        // locks block 1 for one byte and then needs block 2 for the other seven.
        EXPECT_EQ(cache.lockedBlocks.front(), start / 256) << start;
        EXPECT_EQ(reader.End(), start + size) << start;
        EXPECT_EQ(cache.lockCount, 0) << start;
    }
}

TEST(CachedReaderTests, BulkReadCopiesWholeBlocksStraightFromTheSource)
{
    RecordingCacheReader cache(2048);
    CachedReader reader;
    reader.InitRead(cache, 100, 1948);
    std::vector<std::uint8_t> bytes(1000);
    reader.ReadDirect(bytes.data(), bytes.size());

    EXPECT_EQ(bytes, ExpectedBytes(100, 1000));
    // 156 bytes through block 0, 768 bypassing the cache, 76 from block 4.
    EXPECT_EQ(cache.directReads, (std::vector<std::pair<std::size_t, std::size_t>>{{256, 768}}));
    // Blocks 1 to 3 are absent because the direct copy covered them. The cursor ends in block 4,
    // at 1100 - 1024 = 76 bytes from its start.
    EXPECT_EQ(cache.lockedBlocks, (std::vector<std::size_t>{0, 4}));
    EXPECT_EQ(reader.GetPosition(), 1100u);
    std::uint8_t next = 0;
    reader.Read(&next, 1);
    // The direct copy must leave the cursor usable: position 1100 holds 1100 modulo 256, which is
    // 76.
    EXPECT_EQ(next, static_cast<std::uint8_t>(1100));
}

TEST(CachedReaderTests, ReadPastTheRangeReportsOnceYieldsZerosAndKeepsTheCursor)
{
    LogCapture log;
    RecordingCacheReader cache(1024);
    CachedReader reader;
    reader.InitRead(cache, 0, 100);
    // Two bytes of the range are left, while the locked block has many more. The 4-byte read below
    // must therefore be stopped by the end of the range, not by the end of the block.
    reader.Skip(98);

    // Filled with nines so that the zeros can only come from the failed read.
    std::uint8_t value[4] = {9, 9, 9, 9};
    reader.Read(value, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(value, value + 4), std::vector<std::uint8_t>(4, 0));
    EXPECT_EQ(reader.GetPosition(), 98u);
    EXPECT_TRUE(log.Contains(kCorruptedMessage));
    EXPECT_EQ(log.Count(), 1u);

    // Later slow reads give zeros without another report; a byte still in
    // the block is read as usual.
    reader.Read(value, 4);
    EXPECT_EQ(value[0], 0);
    std::uint8_t inBlock = 0;
    reader.Read(&inBlock, 1);
    // Position 98 is still inside the range of 100. The value also proves that the two failed
    // reads did not move the cursor.
    EXPECT_EQ(inBlock, 98);
    EXPECT_EQ(log.Count(), 1u);
    EXPECT_EQ(reader.End(), 99u);
    EXPECT_EQ(log.Count(), 1u);
}

TEST(CachedReaderTests, ReadPastTheDataIsReportedEvenInsideTheRange)
{
    LogCapture log;
    RecordingCacheReader cache(300);
    CachedReader reader;
    // The range claims 1000 bytes where the cache has 300, so the read of 400 fits the range and
    // fails only against the length of the data.
    reader.InitRead(cache, 0, 1000);
    std::vector<std::uint8_t> bytes(400, 7);
    reader.ReadDirect(bytes.data(), bytes.size());
    // The 300 bytes that do exist are zeroed too: a read that cannot be completed delivers
    // nothing.
    EXPECT_EQ(bytes, std::vector<std::uint8_t>(400, 0));
    EXPECT_TRUE(log.Contains(kCorruptedMessage));
    // The bounds are checked before the bulk copy; otherwise the source would be asked for bytes
    // past its end.
    EXPECT_TRUE(cache.directReads.empty());
}

TEST(CachedReaderTests, EndShortOfTheRangeIsSilentAndAlignSkipsToAMultipleOfFour)
{
    LogCapture log;
    RecordingCacheReader cache(1024);
    CachedReader reader;
    reader.InitRead(cache, 0, 64);
    reader.Skip(5);
    reader.Align();
    // From 5 the next multiple of four is 8. A second Align at 8 must not move on to 12.
    EXPECT_EQ(reader.GetPosition(), 8u);
    reader.Align();
    EXPECT_EQ(reader.GetPosition(), 8u);
    EXPECT_EQ(reader.End(), 8u);
    EXPECT_EQ(log.Count(), 0u);
    EXPECT_EQ(cache.lockCount, 0);
}

TEST(CachedReaderTests, ResourceImageAddressesStayInsideTheImage)
{
    LogCapture log;
    RecordingCacheReader cache(64);
    ResourceImage image("recorded.asset.resS", 256);
    CachedReader reader;
    reader.InitRead(cache, 0, 64);

    // No image has been set yet, which gives null and its own message, separate from the
    // corruption report.
    EXPECT_EQ(reader.GetResourceImageAddress(0, 4), nullptr);
    EXPECT_TRUE(log.Contains("Resource image for 'recorded.asset' couldn't be loaded!"));

    reader.SetResourceImage(1, &image);
    reader.SetActiveResourceImage(1);
    // 64 + 192 is exactly the image size of 256, the largest size allowed at this offset. One byte
    // more is refused below.
    EXPECT_EQ(reader.GetResourceImageAddress(64, 192), image.GetData() + 64);
    EXPECT_FALSE(reader.IsOutOfBounds());
    // An offset and size that reach past the image, also by wrapping, are corruption.
    EXPECT_EQ(reader.GetResourceImageAddress(64, 193), nullptr);
    EXPECT_TRUE(log.Contains(kCorruptedMessage));
    // The largest 64-bit offset plus 2 wraps round to 1, which a plain comparison of the sum with
    // 256 would let through.
    EXPECT_EQ(reader.GetResourceImageAddress(~0ull, 2), nullptr);
    reader.End();
}

TEST(CachedReaderTests, CachesWithoutOneMemoryBlockRefuseItsAddress)
{
    LogCapture log;
    RecordingCacheReader cache(16);
    // RecordingCacheReader does not override GetAddressOfMemory, so this reaches the base class,
    // which logs and returns null.
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheReaderBase which does not support it"));
}

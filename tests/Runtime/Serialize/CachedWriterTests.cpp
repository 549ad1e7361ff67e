/*
 * Drives a CachedWriter into memory sinks and checks the bytes, the final length and the blocks
 * locked on the way. The cursor writes into the block it has locked and asks the sink for the next
 * one when a write reaches the end; FinishWriting then trims the buffer to the written length and
 * reports whether all went well. CountingCacheWriter records the lock requests, and
 * OneBlockCacheWriter refuses everything after block 0 to bring about a failure.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacheWriter.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// A MemoryCacheWriter that counts the blocks locked, to tell the fast path
// from the slow one.
class CountingCacheWriter : public MemoryCacheWriter
{
public:
    using MemoryCacheWriter::MemoryCacheWriter;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override
    {
        lockedBlocks.push_back(block);
        MemoryCacheWriter::LockBlock(block, start, end);
    }
    std::vector<std::size_t> lockedBlocks;
};

// A sink that holds its first block and cannot grow past it.
class OneBlockCacheWriter : public CountingCacheWriter
{
public:
    using CountingCacheWriter::CountingCacheWriter;
    void LockBlock(std::size_t block, std::uint8_t*& start, std::uint8_t*& end) override
    {
        // Block 0 takes the normal route through both base classes, so it is recorded there and
        // the buffer really grows.
        if (block == 0)
            return CountingCacheWriter::LockBlock(block, start, end);
        // The request is recorded here because the base class is not called. That also leaves the
        // base lock count alone, so a refused block needs no unlock.
        lockedBlocks.push_back(block);
        // An empty, null block is how this sink tells the cursor that it could not grow.
        start = end = nullptr;
    }
};
} // namespace

TEST(CachedWriterTests, AValueReachingTheBlockEndMovesTheCursorToTheNextBlock)
{
    struct Case
    {
        std::size_t position;
        std::vector<std::size_t> lockedBlocks;
        // The block that holds the position after the write: 250 + 4 = 254 is still in block 0,
        // while 252 + 4 = 256 is already the first byte of block 1.
        std::size_t blockOfCursor;
    };
    const Case cases[] = {
        {250, {0}, 0},     // fits before the end: fast path
        {252, {0, 1}, 1},  // ends exactly at the end: slow path, cursor at block 1's start
        {254, {0, 1}, 1},  // split 2 + 2
    };
    for (const Case& c : cases)
    {
        dynamic_array<std::uint8_t> buffer(kMemDefault);
        CountingCacheWriter cache(buffer);
        CachedWriter writer;
        writer.InitWrite(cache);
        // The padding brings the cursor to the wanted position within block 0 without a second
        // lock, so a lock of block 1 can only come from the 4-byte value.
        const std::vector<std::uint8_t> padding(c.position, 0xEE);
        writer.WriteBytes(padding.data(), padding.size());
        const std::uint8_t value[4] = {1, 2, 3, 4};
        writer.Write(value, 4);

        EXPECT_EQ(cache.lockedBlocks, c.lockedBlocks) << c.position;
        EXPECT_EQ(writer.GetPosition(), c.position + 4);
        EXPECT_EQ(writer.GetPosition() / 256, c.blockOfCursor);
        ASSERT_TRUE(writer.FinishWriting());
        // In the second case block 1 was locked but received nothing, so the finish must cut the
        // buffer back to 256 bytes.
        ASSERT_EQ(buffer.size(), c.position + 4);
        EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin() + c.position, buffer.end()),
                  std::vector<std::uint8_t>(value, value + 4));
        EXPECT_EQ(cache.GetLockCount(), 0);
    }
}

TEST(CachedWriterTests, LongByteRunsSpanBlocksAndAlignPadsWithZeros)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    CachedWriter writer;
    writer.InitWrite(cache);
    std::vector<std::uint8_t> bytes(605);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = static_cast<std::uint8_t>(i * 7 + 1);
    writer.WriteBytes(bytes.data(), bytes.size());
    writer.Align();
    // 605 is rounded up to 608, which adds the three zeros appended to the expected bytes below.
    EXPECT_EQ(writer.GetPosition(), 608u);
    writer.Align();
    EXPECT_EQ(writer.GetPosition(), 608u);
    ASSERT_TRUE(writer.FinishWriting());

    bytes.insert(bytes.end(), 3, 0);
    EXPECT_EQ(std::vector<std::uint8_t>(buffer.begin(), buffer.end()), bytes);
}

TEST(CachedWriterTests, MemoryWriterGrowsByBlocksAndTrimsToTheWrittenLength)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    std::uint8_t* start = nullptr;
    std::uint8_t* end = nullptr;
    // Locking block 3 first makes the buffer cover blocks 0 to 3, which is 4 * 256 = 1024 bytes,
    // and the block starts at 3 * 256 = 768.
    cache.LockBlock(3, start, end);
    EXPECT_EQ(buffer.size(), 1024u);
    EXPECT_EQ(start, buffer.data() + 768);
    EXPECT_EQ(end - start, 256);
    cache.UnlockBlock(3);

    // The length comes from the caller, not from the blocks locked. Capacity has to shrink as well
    // as size, so the finished buffer keeps no spare memory.
    EXPECT_TRUE(cache.FinishWriting(900));
    EXPECT_EQ(buffer.size(), 900u);
    EXPECT_EQ(buffer.capacity(), 900u);
    EXPECT_EQ(cache.GetDataLength(), 900u);
}

TEST(CachedWriterTests, MemoryWriterHasNoSingleMemoryBlockToOffer)
{
    LogCapture log;
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    MemoryCacheWriter cache(buffer);
    EXPECT_EQ(cache.GetAddressOfMemory(), nullptr);
    EXPECT_TRUE(log.Contains("GetAddressOfMemory called on CacheWriterBase which does not support it"));
}

TEST(CachedWriterTests, WritesAfterTheSinkFailedToGrowAreDroppedAndTheFinishFails)
{
    dynamic_array<std::uint8_t> buffer(kMemDefault);
    OneBlockCacheWriter cache(buffer);
    CachedWriter writer;
    writer.InitWrite(cache);
    // Bytes 0 to 255 fill block 0. The last of them reaches the block end and makes the cursor ask
    // for block 1, which is refused, so the remaining 44 are dropped.
    for (int i = 0; i < 300; ++i)
    {
        const auto byte = static_cast<std::uint8_t>(i);
        writer.Write(&byte, 1);
    }
    const std::uint32_t word = 0xDEADBEEF;
    // A value, a long run and an alignment each go through after the failure, since none of them
    // may write through the null block or ask the sink again.
    writer.Write(&word, sizeof(word));
    const std::vector<std::uint8_t> run(700, 0xAB);
    writer.WriteBytes(run.data(), run.size());
    writer.Align();

    // The cursor stays where the sink gave out and the sink is asked once.
    EXPECT_EQ(writer.GetPosition(), 256u);
    EXPECT_EQ(cache.lockedBlocks, (std::vector<std::size_t>{0, 1}));
    EXPECT_FALSE(writer.FinishWriting());
    EXPECT_EQ(cache.GetLockCount(), 0);
    // Only a lower bound is checked, as a failed finish promises no trimmed length. The first
    // block must still hold what was written before the failure.
    ASSERT_GE(buffer.size(), 256u);
    for (std::size_t i = 0; i < 256; ++i)
        ASSERT_EQ(buffer[i], static_cast<std::uint8_t>(i)) << i;
}

/*
 * Checks how MemoryStream grows when written and where its reads stop. Writing and reading keep
 * separate positions, so a test can store values and then read them from the start without
 * rewinding. Reads are bounded by the capacity and not by the written size, which is why several
 * tests work out exact capacities. A stream starts either empty or over a buffer the caller
 * supplies.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "Runtime/Dynamics/MemoryStream.h"

namespace
{
void StoreBytes(MemoryStream& stream, std::size_t count)
{
    const std::vector<std::uint8_t> bytes(count, 0xAB);
    stream.storeBuffer(bytes.data(), bytes.size());
}
} // namespace

TEST(MemoryStreamTest, SmallWritesGrowByFourKilobytesAndLargeOnesByTwiceTheirSize)
{
    MemoryStream stream(nullptr, 0);
    StoreBytes(stream, 10);
    EXPECT_EQ(stream.GetCapacity(), 4096u);
    StoreBytes(stream, 5000);
    // The stream holds 10 bytes and 5010 do not fit in 4096, so twice the write, 10000, is added
    // to the old capacity. The total is 14096.
    EXPECT_EQ(stream.GetCapacity(), 4096u + 10000u);
    EXPECT_EQ(stream.GetSize(), 5010u);
}

TEST(MemoryStreamTest, AnExactlyFittingWriteStillGrows)
{
    MemoryStream stream(nullptr, 0);
    StoreBytes(stream, 10);
    // Fills the block exactly: 10 + 4086 = 4096. A write must end below the capacity to avoid
    // growth, so another 4096 bytes are added.
    StoreBytes(stream, 4096 - 10);
    EXPECT_EQ(stream.GetCapacity(), 8192u);
}

TEST(MemoryStreamTest, ManySmallWritesStepTheCapacityByFourKilobytesAndReadsStopThere)
{
    MemoryStream stream(nullptr, 0);
    std::uint32_t capacity = 0;
    for (std::uint32_t word = 0; word < 5 * 1024; ++word)
    {
        stream.storeDword(word);
        if (stream.GetCapacity() != capacity)
        {
            ASSERT_EQ(stream.GetCapacity(), capacity + 4096u);
            capacity = stream.GetCapacity();
        }
    }
    // 5 * 1024 words are 20480 bytes, exactly five blocks. The last word fills the fifth block to
    // its end, which already calls for a sixth.
    EXPECT_EQ(capacity, 6u * 4096u);
    for (std::uint32_t word = 0; word < 5 * 1024; ++word)
        ASSERT_EQ(stream.readDword(), word);
    // The sixth block was never written: words 5120 to 6143 must read as zero.
    for (std::uint32_t word = 5 * 1024; word < capacity / 4; ++word)
        ASSERT_EQ(stream.readDword(), 0u);
    std::uint8_t past[4] = {5, 5, 5, 5};
    // Nothing is left to read, so the destination keeps its fives and the position stays at the
    // capacity.
    stream.readBuffer(past, sizeof(past));
    EXPECT_EQ(past[0], 5);
    EXPECT_EQ(stream.GetReadPosition(), capacity);
}

TEST(MemoryStreamTest, GrowingKeepsWhatWasWritten)
{
    MemoryStream stream(nullptr, 0);
    // 12000 bytes pass the 4096 and 8192 marks, so the contents must survive more than one growth.
    // The reads below follow the order and widths of the writes.
    for (std::uint32_t word = 0; word < 3000; ++word)
        stream.storeDword(word);
    stream.storeDouble(2.5).storeFloat(-1.25f).storeWord(0xBEEF).storeByte(7);
    for (std::uint32_t word = 0; word < 3000; ++word)
        ASSERT_EQ(stream.readDword(), word);
    EXPECT_EQ(stream.readDouble(), 2.5);
    EXPECT_EQ(stream.readFloat(), -1.25f);
    EXPECT_EQ(stream.readWord(), 0xBEEF);
    EXPECT_EQ(stream.readByte(), 7);
}

TEST(MemoryStreamTest, AReadPastTheCapacityReturnsZeroAndKeepsThePosition)
{
    std::uint8_t bytes[7] = {1, 0, 0, 0, 9, 9, 9};
    MemoryStream stream(bytes, sizeof(bytes));
    EXPECT_EQ(stream.readDword(), 1u);
    // Four of the seven bytes are used, and another four would end at 8. The read gives zero and
    // leaves the position at 4, where the single-byte read at the end still finds a 9.
    EXPECT_EQ(stream.readDword(), 0u);
    EXPECT_EQ(stream.GetReadPosition(), 4u);
    std::uint8_t untouched[4] = {5, 5, 5, 5};
    stream.readBuffer(untouched, sizeof(untouched));
    EXPECT_EQ(untouched[0], 5);
    EXPECT_EQ(stream.readByte(), 9);
}

TEST(MemoryStreamTest, BytesBetweenTheWrittenSizeAndTheCapacityReadAsZero)
{
    MemoryStream stream(nullptr, 0);
    stream.storeDword(0xFFFFFFFFu);
    EXPECT_EQ(stream.readDword(), 0xFFFFFFFFu);
    // Sixteen words are 64 bytes, well inside the 4096 allocated for the first write, so these
    // reads succeed and return cleared memory.
    for (int read = 0; read < 16; ++read)
        ASSERT_EQ(stream.readDword(), 0u);
}

TEST(MemoryStreamTest, AStreamOverACallersBufferReadsItWithoutOwningIt)
{
    std::vector<std::uint8_t> bytes(8);
    const double value = 3.75;
    std::memcpy(bytes.data(), &value, sizeof(value));
    {
        MemoryStream stream(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        // The size counts what was written through the stream, so it is zero here although all
        // eight bytes can be read.
        EXPECT_EQ(stream.GetSize(), 0u);
        EXPECT_EQ(stream.readDouble(), value);
    }
    EXPECT_EQ(bytes.size(), 8u);
}

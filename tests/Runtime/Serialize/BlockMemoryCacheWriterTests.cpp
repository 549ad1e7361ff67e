/*
 * Writes byte runs through a CachedWriter into a BlockMemoryCacheWriter and reads them back
 * through a MemoryCacherReadBlocks built on the writer's own blocks. The tests pin down how many
 * blocks remain once a write has finished, which depends on where the data ends, and that a second
 * write starts again at the first block. WriteAll has to finish before ReadBack, which takes the
 * length and the block list from the writer.
 */
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Serialize/CachedWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

namespace
{
std::vector<std::uint8_t> BytePattern(std::size_t size, std::uint8_t seed)
{
    std::vector<std::uint8_t> bytes(size);
    // Neighbouring bytes differ by 7 modulo 256, so seed 1 gives 1, 8, 15 and so on, and a
    // different seed gives a run that stale data cannot match.
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<std::uint8_t>(seed + i * 7);
    return bytes;
}

void WriteAll(BlockMemoryCacheWriter& writer, const std::vector<std::uint8_t>& bytes)
{
    CachedWriter cursor;
    cursor.InitWrite(writer);
    cursor.WriteBytes(bytes.data(), bytes.size());
    EXPECT_TRUE(cursor.FinishWriting());
}

std::vector<std::uint8_t> ReadBack(BlockMemoryCacheWriter& writer)
{
    MemoryCacherReadBlocks reader(writer.GetBlocks(), writer.GetDataLength(), writer.GetBlockSize());
    std::vector<std::uint8_t> bytes(writer.GetDataLength());
    reader.ReadDirect(bytes.data(), 0, bytes.size());
    return bytes;
}

TEST(BlockMemoryCacheWriter, RewritingFromTheStartReusesBlocksAndCutsTheListToTheData)
{
    BlockMemoryCacheWriter writer(kMemIOTemp);
    EXPECT_EQ(writer.GetBlocks(), nullptr);
    EXPECT_EQ(writer.GetSourceName(), "MemoryStream");

    const std::vector<std::uint8_t> longData = BytePattern(600, 1);
    WriteAll(writer, longData);
    EXPECT_EQ(writer.GetDataLength(), 600u);
    EXPECT_EQ(writer.GetBlockCount(), 3u);
    EXPECT_EQ(writer.GetLockCount(), 0);
    EXPECT_EQ(ReadBack(writer), longData);
    std::uint8_t* firstBlock = writer.GetBlocks()[0];

    const std::vector<std::uint8_t> shortData = BytePattern(10, 99);
    WriteAll(writer, shortData);
    EXPECT_EQ(writer.GetDataLength(), 10u);
    EXPECT_EQ(writer.GetBlockCount(), 1u);
    // The same address shows that the block was kept and overwritten, not freed and allocated
    // again.
    EXPECT_EQ(writer.GetBlocks()[0], firstBlock);
    EXPECT_EQ(ReadBack(writer), shortData);
}

TEST(BlockMemoryCacheWriter, DataEndingOnABlockBoundaryKeepsOneMoreBlock)
{
    BlockMemoryCacheWriter writer(kMemIOTemp);
    const std::vector<std::uint8_t> bytes = BytePattern(2 * BlockMemoryCacheWriter::kBlockSize, 5);
    WriteAll(writer, bytes);
    EXPECT_EQ(writer.GetBlockCount(), 3u);
    EXPECT_EQ(ReadBack(writer), bytes);
    for (std::size_t i = 0; i < writer.GetBlockCount(); ++i)
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(writer.GetBlocks()[i]) % 16, 0u) << "block " << i;
}
} // namespace

/*
 * Checks how file streams turn incoming bytes into a table of blocks and a list of named file
 * ranges. Input is packed with PackStreamData or written by hand, passed to ProcessData in one or
 * more calls, and then ReadDirectoryFromFirstBlock has to run before the entries are looked at.
 * Failures are read back as text from GetError, where an empty string means none.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "Runtime/Streams/CompressedFileStream.h"
#include "Runtime/Streams/UncompressedFileStream.h"
#include "tests/Runtime/Streams/StreamTestData.h"
#include "tools/streams/StreamDataWriter.h"

namespace
{
// Offsets count from the start of the decoded data, so division picks the block and the remainder
// the byte in it: with blocks of 102400, offset 102401 is block 1, byte 1. The end is exclusive,
// so an empty file adds nothing.
std::vector<uint8_t> Decoded(const FileStream& stream)
{
    std::vector<uint8_t> out;
    for (const FileStreamEntry& entry : stream.GetEntries())
        for (int offset = entry.startOffset; offset < entry.endOffset; ++offset)
            out.push_back(entry.blocks[offset / FileStreamBlocks::kBlockSize][offset % FileStreamBlocks::kBlockSize]);
    return out;
}

// The last piece is shortened to what is left. The chunk must not be zero, or the position would
// never advance.
void Feed(FileStream& stream, const std::vector<uint8_t>& bytes, size_t chunk)
{
    for (size_t at = 0; at < bytes.size(); at += chunk)
        stream.ProcessData(bytes.data() + at, static_cast<int>(std::min(chunk, bytes.size() - at)));
}

// Builds the 13-byte .lzma header: a properties byte, a little-endian dictionary size (0x00100000,
// 1 MiB) and the decoded size in eight bytes, lowest first.
std::vector<uint8_t> LzmaHeader(uint64_t size)
{
    std::vector<uint8_t> header = {0x5d, 0x00, 0x00, 0x10, 0x00};
    for (int i = 0; i < 8; ++i)
        header.push_back(static_cast<uint8_t>(size >> (8 * i)));
    return header;
}

// Behind a 47-byte directory the files end at 150047 and 220047, so they cross the block
// boundaries at 102400 and 204800. The empty one must still get an entry.
const std::vector<PackedFile> kFiles = {
    {"first", StreamTestPattern(150000)}, {"second", StreamTestPattern(70000)}, {"empty", {}}};
} // namespace

TEST(FileStreamTests, CompressedDataDecodesIdenticallyWhateverTheChunkSize)
{
    const std::vector<uint8_t> data = PackStreamData(kFiles);
    const std::vector<uint8_t> framed = EncodeLzmaStream(data);
    std::vector<uint8_t> expected;
    for (const PackedFile& file : kFiles)
        expected.insert(expected.end(), file.bytes.begin(), file.bytes.end());

    // The first chunk must hold the whole LZMA header.
    for (size_t chunk : {size_t(13), size_t(14), size_t(1000), size_t(131072), framed.size()})
    {
        // At 13 bytes the first call carries the header alone, at 14 one payload byte follows it,
        // and the last size delivers everything at once.
        CompressedFileStreamMemory stream;
        Feed(stream, framed, chunk);
        ASSERT_EQ(stream.GetError(), "") << chunk;
        EXPECT_EQ(stream.GetTotalSize(), static_cast<int>(data.size()));
        EXPECT_EQ(stream.GetProcessedSize(), static_cast<int>(data.size()));
        ASSERT_TRUE(stream.ReadDirectoryFromFirstBlock(false));
        ASSERT_EQ(stream.GetEntries().size(), 3u);
        EXPECT_EQ(stream.GetEntries()[1].name, "second");
        EXPECT_EQ(Decoded(stream), expected) << chunk;
        stream.Finish();
    }
}

TEST(FileStreamTests, XzReadsTheFramingTheWriterProduces)
{
    const std::vector<uint8_t> data = StreamTestPattern(300000);
    const std::vector<uint8_t> framed = EncodeLzmaStream(data);
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quorva_stream_test.lzma";
    // The temporary ofstream is destroyed at the end of this statement, which flushes and closes
    // the file before xz opens it.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(framed.data()), framed.size());
    const std::string command = "xz --format=lzma -dc '" + path.string() + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<uint8_t> decoded;
    uint8_t buffer[65536];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        decoded.insert(decoded.end(), buffer, buffer + got);
    // pclose waits for xz and returns its status, so a missing tool or a decode error shows here.
    // EXPECT lets the test go on to remove the file.
    EXPECT_EQ(pclose(pipe), 0);
    std::filesystem::remove(path);
    EXPECT_EQ(decoded, data);
}

TEST(FileStreamTests, LzmaHeaderMustArriveWhole)
{
    // The header is not collected over several calls: 12 bytes in the first one are an error at
    // once.
    CompressedFileStreamMemory shortStream;
    const std::vector<uint8_t> header = LzmaHeader(16);
    shortStream.ProcessData(header.data(), 12);
    EXPECT_EQ(shortStream.GetError(), "Invalid Mirun Web File (LZMA header to short, got 12, needed 13).");

    CompressedFileStreamMemory exact;
    exact.ProcessData(header.data(), 13);
    EXPECT_EQ(exact.GetError(), "");
    EXPECT_EQ(exact.GetProcessedSize(), 0);
}

TEST(FileStreamTests, OnlyTheLowHalfOfTheSizeFieldCounts)
{
    CompressedFileStreamMemory stream;
    const std::vector<uint8_t> header = LzmaHeader((uint64_t(1) << 32) + 16);
    stream.ProcessData(header.data(), 13);
    EXPECT_EQ(stream.GetTotalSize(), 16);
}

TEST(FileStreamTests, BadLzmaHeadersAreRefused)
{
    std::vector<uint8_t> badProps = LzmaHeader(16);
    // An LZMA properties byte is at most 224, so 0xff is invalid. The message prints the five
    // leading header bytes in hex.
    badProps[0] = 0xff;
    CompressedFileStreamMemory props;
    props.ProcessData(badProps.data(), 13);
    EXPECT_EQ(props.GetError(), "Invalid Mirun Web File (Couldn't Decode LZMA Header, Error 4, props: ff00001000)");

    // 2^31 would make every offset negative.
    CompressedFileStreamMemory huge;
    const std::vector<uint8_t> hugeHeader = LzmaHeader(0x80000000u);
    huge.ProcessData(hugeHeader.data(), 13);
    EXPECT_NE(huge.GetError(), "");

    std::vector<uint8_t> garbage = LzmaHeader(5000);
    // The header is valid here, so the failure has to come from the payload.
    garbage.insert(garbage.end(), 200, 0xff);
    CompressedFileStreamMemory corrupt;
    corrupt.ProcessData(garbage.data(), static_cast<int>(garbage.size()));
    EXPECT_EQ(corrupt.GetError(), "Invalid Mirun Web File (Decompression Failure).");
}

TEST(FileStreamTests, BlocksSpanTheBoundary)
{
    // 204800 is exactly two blocks of 102400, yet a third is expected: an exact multiple still
    // gets one more.
    std::unique_ptr<FileStreamBlocks> blocks = FileStreamBlocks::Create(204800);
    ASSERT_EQ(blocks->GetBlockCount(), 3);
    const std::vector<uint8_t> bytes = StreamTestPattern(1000);
    // Block 0 has 400 bytes left at offset 102000, so bytes 0 to 399 end it and the other 600
    // begin block 1.
    ASSERT_TRUE(blocks->Write(102000, bytes.data(), 1000));
    EXPECT_EQ(blocks->GetTable()[0][102399], bytes[399]);
    EXPECT_EQ(blocks->GetTable()[1][0], bytes[400]);
    EXPECT_EQ(blocks->GetTable()[1][599], bytes[999]);
    // Nothing is allocated until data reaches it.
    EXPECT_EQ(blocks->GetTable()[2], nullptr);
    EXPECT_FALSE(blocks->Write(3 * 102400 - 10, bytes.data(), 20));
}

TEST(FileStreamTests, MemoryKindsRecordOnlyFilesThatHaveArrived)
{
    // Directory: A at 24 (10 bytes), B at 34 (20 bytes).
    const std::vector<uint8_t> data = PackStreamData({{"A", StreamTestPattern(10)}, {"B", StreamTestPattern(20)}});
    ASSERT_EQ(data.size(), 54u);
    UncompressedFileStream stream(54);
    // 40 bytes cover A, which ends at 34, but only 6 bytes of B, which ends at 54.
    stream.ProcessData(data.data(), 40);
    ASSERT_TRUE(stream.ReadDirectoryFromFirstBlock(false));
    ASSERT_EQ(stream.GetEntries().size(), 1u);
    EXPECT_EQ(stream.GetEntries()[0].name, "A");
    EXPECT_EQ(stream.GetEntries()[0].startOffset, 24);
    stream.ProcessData(data.data() + 40, 14);
    ASSERT_TRUE(stream.ReadDirectoryFromFirstBlock(false));
    EXPECT_EQ(stream.GetEntries().size(), 2u);
}

TEST(FileStreamTests, IncompleteDirectoryIsRetriedQuietly)
{
    const std::vector<uint8_t> data = PackStreamData({{"A", StreamTestPattern(10)}});
    UncompressedFileStream stream(static_cast<int>(data.size()));
    // With true a failed read leaves the error empty so it can be tried again; with false the
    // failure is recorded.
    EXPECT_FALSE(stream.ReadDirectoryFromFirstBlock(true)); // no data yet
    EXPECT_EQ(stream.GetError(), "");
    // Six bytes hold the count and the name with its NUL, but not the offset and size.
    stream.ProcessData(data.data(), 6);
    EXPECT_FALSE(stream.ReadDirectoryFromFirstBlock(true));
    EXPECT_EQ(stream.GetError(), "");
    EXPECT_FALSE(stream.ReadDirectoryFromFirstBlock(false));
    EXPECT_EQ(stream.GetError(), "Invalid Mirun Web File (Can't read Directory).");
}

TEST(FileStreamTests, NegativeRangesAreRefusedAndRangesPastTheEndLeftOut)
{
    struct Case
    {
        int offset;
        int size;
        bool readable;
    };
    // Total size 100: negative ranges spoil the directory; a file that ends
    // past the stream (or past any int) never arrives and is left out.
    for (Case entry : {Case{-1, 5, false}, Case{10, -5, false}, Case{0x7ffffff0, 0x20, true}, Case{90, 11, true}})
    {
        // A big-endian count of 1, the name with its NUL, then offset and size, highest byte
        // first. These 14 bytes are padded to 100 so that no case fails for lack of data.
        std::vector<uint8_t> directory = {0, 0, 0, 1, 'x', 0};
        for (int value : {entry.offset, entry.size})
            for (int shift = 24; shift >= 0; shift -= 8)
                directory.push_back(static_cast<uint8_t>(uint32_t(value) >> shift));
        directory.resize(100);
        UncompressedFileStream stream(100);
        stream.ProcessData(directory.data(), 100);
        EXPECT_EQ(stream.ReadDirectoryFromFirstBlock(false), entry.readable) << entry.offset << " " << entry.size;
        EXPECT_EQ(stream.GetError(), entry.readable ? "" : "Invalid Mirun Web File (Can't read Directory).");
        EXPECT_TRUE(stream.GetEntries().empty());
    }
}

TEST(FileStreamTests, UncompressedOverrunIsLoggedAndDropped)
{
    UncompressedFileStream stream(1000);
    const std::vector<uint8_t> bytes = StreamTestPattern(1200);
    testing::internal::CaptureStdout();
    stream.ProcessData(bytes.data(), 1200);
    const std::string output = testing::internal::GetCapturedStdout();
    EXPECT_NE(output.find("Processing more than expected, 1200 < 1000"), std::string::npos);
    // The processed size counts what was passed in, so it goes past the total of 1000.
    EXPECT_EQ(stream.GetProcessedSize(), 1200);
    EXPECT_TRUE(stream.GetEntries().empty());
}

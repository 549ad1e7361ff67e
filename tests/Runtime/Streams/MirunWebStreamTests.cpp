/*
 * Feeds generated web streams to MirunWebStream and checks the files, error text, progress and
 * ready levels that come out. A typical test hands over bytes with FeedDownloadedData, sets the
 * flag for the last call, and then uses WaitForThreadAndUpdate or polls UpdateProgress before it
 * compares results, because the processing runs on another thread. Broken input is made by cutting
 * or patching a good stream, or by wrapping raw bytes with WriteWebStreamAround.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <utility>

#include "Runtime/Streams/MirunWebStream.h"
#include "Runtime/Threads/Thread.h"
#include "tests/Runtime/Streams/StreamTestData.h"
#include "tests/support/HangGuard.h"
#include "tools/streams/StreamDataWriter.h"

namespace
{
// Releases the creator's reference at the end of the test.
struct RetainedStream
{
    // Each instance owns one reference, taken in the constructor and given back in the destructor,
    // so it is also released when an ASSERT leaves the test early. Don't copy it: a copy would
    // release without having retained.
    MirunWebStream* stream = new MirunWebStream();
    RetainedStream() { stream->Retain(); }
    ~RetainedStream() { stream->Release(); }
    MirunWebStream* operator->() const { return stream; }
};

// The last-call flag is true just for the piece that reaches the end of the bytes. With empty
// input the loop never runs, so the flag is never sent.
void FeedInChunks(MirunWebStream& stream, const std::vector<uint8_t>& bytes, size_t chunk)
{
    for (size_t at = 0; at < bytes.size(); at += chunk)
    {
        const size_t count = std::min(chunk, bytes.size() - at);
        stream.FeedDownloadedData(bytes.data() + at, static_cast<int>(count), at + count == bytes.size());
    }
}

// Joins one file's bytes across its blocks; the end offset is exclusive.
std::string FileBytes(const FileStreamEntry& entry)
{
    std::string bytes;
    for (int offset = entry.startOffset; offset < entry.endOffset; ++offset)
        bytes.push_back(static_cast<char>(
            entry.blocks[offset / FileStreamBlocks::kBlockSize][offset % FileStreamBlocks::kBlockSize]));
    return bytes;
}

// Gives the number of bytes in front of the stream data, which tests subtract because processed
// bytes and level ends are counted from after the header.
int HeaderSizeOf(const std::vector<uint8_t>& file)
{
    MirunWebStreamHeader header;
    EXPECT_EQ(ParseWebStreamHeader(header, file.data(), file.data() + file.size()), kWebStreamHeaderComplete);
    return header.headerSize;
}

// The first file is larger than two blocks, so its bytes are spread over several of them.
const std::vector<PackedFile> kWebFiles = {{"CAB-one", StreamTestPattern(300000)},
                                           {"CAB-two", StreamTestPattern(1234)}};
} // namespace

TEST(MirunWebStreamTests, DeliversTheFilesOfBothSignaturesWhateverTheDownloadChunks)
{
    for (bool compressed : {true, false})
    {
        const std::vector<uint8_t> file = WriteWebStream(kWebFiles, compressed);
        // 777 doesn't divide the processing chunk of 131072, 65536 is half of it, 131072 matches
        // it, and the last size delivers the file in one call.
        for (size_t chunk : {size_t(777), size_t(65536), size_t(131072), file.size()})
        {
            SCOPED_TRACE(testing::Message() << "compressed " << compressed << ", chunk " << chunk);
            RetainedStream stream;
            FeedInChunks(*stream.stream, file, chunk);
            stream->WaitForThreadAndUpdate();
            ASSERT_EQ(stream->GetError(), "") << compressed << " " << chunk;
            EXPECT_TRUE(stream->CanStart());
            EXPECT_EQ(stream->GetReadyLevelCount(), 1);
            EXPECT_FLOAT_EQ(stream->GetProgress(), 1.0f);
            const std::vector<FileStreamEntry>& entries = stream->GetFileStream()->GetEntries();
            ASSERT_EQ(entries.size(), 2u);
            EXPECT_EQ(entries[0].name, "CAB-one");
            const std::string second = FileBytes(entries[1]);
            EXPECT_EQ(std::vector<uint8_t>(second.begin(), second.end()), kWebFiles[1].bytes);
        }
    }
}

TEST(MirunWebStreamTests, OnlyFullChunksAreProcessedUntilTheLastCall)
{
    std::vector<uint8_t> file = WriteWebStream({{"data", StreamTestPattern(200000)}}, false);
    // The full file is longer than 200000 bytes, as the header and directory come on top of the
    // content. Cutting it here leaves one full chunk of 131072 and a rest of 68928.
    file.resize(200000);
    const int headerSize = HeaderSizeOf(file);
    RetainedStream stream;
    stream->FeedDownloadedData(file.data(), static_cast<int>(file.size()), false);
    // Waits a bounded time for the thread to process the first chunk. The further sleep gives it
    // time to touch the rest as well, which the next check would notice.
    for (int i = 0; i < 200 && stream->GetBytesProcessed() == 0; ++i)
        Thread::Sleep(0.01);
    Thread::Sleep(0.2);
    EXPECT_EQ(stream->GetBytesProcessed(), 131072 - headerSize);
    // A call without data just marks the end, which releases the partial chunk for processing.
    stream->FeedDownloadedData(nullptr, 0, true);
    stream->WaitForThreadAndUpdate();
    EXPECT_EQ(stream->GetBytesProcessed(), 200000 - headerSize);
    // The claimed complete size is larger than what arrived.
    EXPECT_EQ(stream->GetError(), "Bad file length.");
}

TEST(MirunWebStreamTests, ErrorsEndProcessing)
{
    RetainedStream badHeader;
    const std::string junk(1000, 'x');
    badHeader->FeedDownloadedData(reinterpret_cast<const uint8_t*>(junk.data()), 1000, true);
    badHeader->WaitForThreadAndUpdate();
    EXPECT_EQ(badHeader->GetError(), "Invalid Mirun Web File (Can't parse header).");
    // The file stream doesn't exist when the header can't be parsed, so callers have to check for
    // null.
    EXPECT_EQ(badHeader->GetFileStream(), nullptr);

    // Cut inside the compressed data: the decoder never reaches the size.
    std::vector<uint8_t> file = WriteWebStream(kWebFiles, true);
    file.resize(file.size() - 100);
    RetainedStream cut;
    cut->FeedDownloadedData(file.data(), static_cast<int>(file.size()), true);
    cut->WaitForThreadAndUpdate();
    EXPECT_EQ(cut->GetError(), "Bad file length.");
    EXPECT_FALSE(cut->CanStart());
}

TEST(MirunWebStreamTests, ProgressFollowsTheCompressedEndOfEachLevel)
{
    RetainedStream notStarted;
    testing::internal::CaptureStdout();
    // Before a header has been parsed there are no levels, so even index 0 is out of range: it is
    // logged and gives 0.
    EXPECT_EQ(notStarted->GetProgressForLevel(0), 0.0f);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("GetProgressForLevel level index is out of range"),
              std::string::npos);

    // One stored level ending at 1000 data bytes, of which 500 arrive.
    std::vector<uint8_t> file = WriteWebStream({{"data", StreamTestPattern(900)}}, false);
    file.resize(HeaderSizeOf(file) + 500);
    RetainedStream stream;
    stream->FeedDownloadedData(file.data(), static_cast<int>(file.size()), true);
    stream->WaitForThreadAndUpdate();
    // The 17 extra bytes are the directory: 4 for the count, 5 for the name with its NUL and 8 for
    // offset and size. 500 of 917 is about 0.545.
    EXPECT_NEAR(stream->GetProgressForLevel(0), 500.0f / (900 + 17), 1e-6);
}

TEST(MirunWebStreamTests, DestroyingAStreamStillReceivingStopsItsThread)
{
    // Stored, so the stream is longer than what arrives.
    const std::vector<uint8_t> file = WriteWebStream(kWebFiles, false);
    // Held by a plain pointer because Release itself is under test: it has to return although the
    // last call never came.
    MirunWebStream* stream = new MirunWebStream();
    stream->Retain();
    // One full chunk of 131072 and 8928 bytes that are still waiting for more.
    stream->FeedDownloadedData(file.data(), 140000, false);
    stream->Release();
    EXPECT_LE(MirunWebStream::GetPooledChunkCount(), MirunWebStream::kMaxPooledChunks);
}

TEST(MirunWebStreamTests, AFinishedStreamWhoseDirectoryNeverParsesEndsWithTheError)
{
    // A file count, then a name whose NUL never comes.
    std::vector<uint8_t> unterminated = {0, 0, 0, 5};
    unterminated.resize(2000, 'x');
    // A valid header and not one decoded byte: no block ever arrives.
    const std::vector<uint8_t> empty;
    // The list needs elements of one type. as_const makes the first pointer a pointer to const,
    // like the one to the const empty vector.
    for (const std::vector<uint8_t>* decoded : {&std::as_const(unterminated), &empty})
    {
        for (bool compressed : {false, true})
        {
            SCOPED_TRACE(testing::Message() << decoded->size() << " bytes, compressed " << compressed);
            const std::vector<uint8_t> file = WriteWebStreamAround(*decoded, compressed);
            RetainedStream stream;
            stream->FeedDownloadedData(file.data(), static_cast<int>(file.size()), true);
            {
                // What every download waits for.
                quorva::test::HangGuard guard("Waiting on a stream with an unreadable directory",
                                              std::chrono::seconds(60));
                // Either an error or readiness has to end this loop. If the stream reported
                // neither, it would spin forever, so the guard limits the wait.
                while (!stream->HasError() && !stream->CanStart())
                {
                    stream->UpdateProgress();
                    Thread::Sleep(0.001);
                }
            }
            EXPECT_EQ(stream->GetError(), "Invalid Mirun Web File (Can't read Directory).");
            EXPECT_FALSE(stream->CanStart());
        }
    }
}

TEST(MirunWebStreamTests, AFileRunningPastTheEndIsLeftOutAndTheLevelIsReady)
{
    std::vector<uint8_t> decoded = PackStreamData({{"CAB-kept", StreamTestPattern(300)}, {"CAB-cut", {1, 2, 3}}});
    // The second entry's size, the directory's last int32 just before the two
    // files' bytes, claims far more than follows.
    decoded[decoded.size() - 3 - 300 - 4] = 0x7f;
    for (bool compressed : {false, true})
    {
        SCOPED_TRACE(compressed);
        const std::vector<uint8_t> file = WriteWebStreamAround(decoded, compressed);
        RetainedStream stream;
        stream->FeedDownloadedData(file.data(), static_cast<int>(file.size()), true);
        stream->WaitForThreadAndUpdate();
        EXPECT_EQ(stream->GetError(), "");
        EXPECT_TRUE(stream->CanStart());
        EXPECT_EQ(stream->GetReadyLevelCount(), 1);
        const std::vector<FileStreamEntry>& entries = stream->GetFileStream()->GetEntries();
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, "CAB-kept");
    }
}

TEST(MirunWebStreamTests, LevelsBecomeReadyInTurnAndTheStreamCanStartWithTheRequiredOnes)
{
    // Three stored levels, two required; only the first chunk arrives at first,
    // which holds the first two levels but not the third.
    const std::vector<PackedFile> files = {{"CAB-a", StreamTestPattern(10000)},
                                           {"CAB-b", StreamTestPattern(50000)},
                                           {"CAB-c", StreamTestPattern(200000)}};
    // The level list gives the number of files up to the end of each level, and the 2 is how many
    // levels are required. The stored levels end at data bytes 10046, 60046 and 260046.
    const std::vector<uint8_t> file = WriteWebStream(files, false, StreamLevels{{1, 2, 3}, 2});
    MirunWebStreamHeader header;
    ASSERT_EQ(ParseWebStreamHeader(header, file.data(), file.data() + file.size()), kWebStreamHeaderComplete);
    ASSERT_EQ(header.levelEnds.size(), 3u);
    EXPECT_EQ(header.levelsRequired, 2);
    RetainedStream stream;
    stream->FeedDownloadedData(file.data(), 131072, false);
    for (int i = 0; i < 1000 && stream->GetBytesProcessed() == 0; ++i)
        Thread::Sleep(0.01);
    // The last call hasn't been made, so the test polls the byte count and updates the state
    // itself instead of waiting for the thread to finish.
    stream->UpdateProgress();
    EXPECT_EQ(stream->GetReadyLevelCount(), 2);
    EXPECT_TRUE(stream->CanStart());
    EXPECT_FLOAT_EQ(stream->GetProgressForLevel(1), 1.0f);
    // Overall progress covers the required levels, so it is full while the third level is about
    // half there.
    EXPECT_FLOAT_EQ(stream->GetProgress(), 1.0f);
    EXPECT_NEAR(stream->GetProgressForLevel(2),
                static_cast<float>(stream->GetBytesProcessed()) / header.levelEnds[2].first, 1e-6);
    EXPECT_LT(stream->GetProgressForLevel(2), 1.0f);

    stream->FeedDownloadedData(file.data() + 131072, static_cast<int>(file.size()) - 131072, true);
    stream->WaitForThreadAndUpdate();
    EXPECT_EQ(stream->GetReadyLevelCount(), 3);
    EXPECT_EQ(stream->GetFileStream()->GetEntries().size(), 3u);

    // Compressed levels end where the coder has produced their bytes.
    const std::vector<uint8_t> packed = WriteWebStream(files, true, StreamLevels{{1, 2, 3}, 2});
    ASSERT_EQ(ParseWebStreamHeader(header, packed.data(), packed.data() + packed.size()), kWebStreamHeaderComplete);
    EXPECT_LT(header.levelEnds[0].first, header.levelEnds[1].first);
    // The last level ends with the stream itself, so its end plus the header size is the whole
    // file.
    EXPECT_EQ(header.levelEnds[2].first, static_cast<int>(packed.size()) - header.headerSize);
    // The levels have to cover all three files, and no more levels can be required than exist.
    EXPECT_THROW(WriteWebStream(files, true, StreamLevels{{1, 2}, 1}), std::invalid_argument);
    EXPECT_THROW(WriteWebStream(files, true, StreamLevels{{1, 2, 3}, 4}), std::invalid_argument);
}

/*
 * Checks two services handed to the physics kit: the error stream, which turns kit reports into
 * log entries, and the allocator. For the stream tests the fixture installs RecordEntry as the
 * log's preprocess handler, so entries land in gEntries, and removes it afterwards.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Runtime/Dynamics/ErrorStream.h"
#include "Runtime/Dynamics/PhysicsKitAllocator.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
struct LoggedEntry
{
    std::string message;
    std::string file;
    int line;
    int mode;
};

// Shared by all stream tests, since the handler is a plain function with no object to store into;
// SetUp empties it so that counts start from zero.
std::vector<LoggedEntry> gEntries;

void RecordEntry(const std::string& message, std::string&, std::string&, int, std::string& file, int& line,
                 int mode, int)
{
    gEntries.push_back({message, file, line, mode});
}
} // namespace

class ErrorStreamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        gEntries.clear();
        SetLogPreprocessHandler(RecordEntry);
    }
    void TearDown() override { SetLogPreprocessHandler(nullptr); }

    ErrorStream stream;
};

TEST_F(ErrorStreamTest, TheSilencedCodeLogsNothing)
{
    stream.reportError(static_cast<physicskit::ErrorCode>(ErrorStream::kSilencedErrorCode), "noise", "kit.cpp", 3);
    EXPECT_TRUE(gEntries.empty());
}

TEST_F(ErrorStreamTest, ErrorsAndAssertionsKeepTheKitsFileAndLine)
{
    stream.reportError(static_cast<physicskit::ErrorCode>(207), "bad shape", "kit/Shape.cpp", 12);
    EXPECT_EQ(stream.reportAssertViolation("broken", "kit/Scene.cpp", 34), 0);
    stream.print("hello");
    ASSERT_EQ(gEntries.size(), 3u);
    EXPECT_EQ(gEntries[0].message, "bad shape");
    EXPECT_EQ(gEntries[0].file, "kit/Shape.cpp");
    EXPECT_EQ(gEntries[0].line, 12);
    // The mode is a set of bits, so only the expected bit is tested and others may be set beside
    // it.
    EXPECT_EQ(gEntries[0].mode & kLogError, kLogError);
    EXPECT_EQ(gEntries[1].file, "kit/Scene.cpp");
    EXPECT_EQ(gEntries[1].line, 34);
    EXPECT_EQ(gEntries[1].mode & kLogAssert, kLogAssert);
    // A printed message comes without a file or line, so only its text and mode are checked.
    EXPECT_EQ(gEntries[2].message, "hello");
    EXPECT_EQ(gEntries[2].mode & kLogLog, kLogLog);
}

TEST(PhysicsKitAllocatorTest, AllocationsAreAlignedAndReallocationKeepsTheBytes)
{
    PhysicsKitAllocator allocator;
    auto* memory = static_cast<std::uint8_t*>(allocator.malloc(24));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 16, 0u);
    std::memset(memory, 0x5A, 24);
    // The old pointer is dead after this call, hence the reassignment. Only the first 24 of the
    // 4000 bytes have known contents.
    memory = static_cast<std::uint8_t*>(allocator.realloc(memory, 4000));
    ASSERT_NE(memory, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 16, 0u);
    for (int i = 0; i < 24; ++i)
        ASSERT_EQ(memory[i], 0x5A);
    allocator.free(memory);
}

/*
 * Sends messages through the log and checks both places they end up: the text on standard output
 * and the entry handed to a registered callback. The callback appends to a shared vector that is
 * emptied before each test. Some cases put a preprocess handler in front, which can change the
 * traces and the location before either place sees them. Callback and handler stay registered
 * until replaced, so the fixture removes them after each test.
 */
#include "Runtime/Utilities/LogAssert.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{
struct ReceivedLogEntry
{
    std::string message;
    std::string stackTrace;
    LogType type;
};

// Filled by the callback, in one test from another thread; that thread is joined before the vector
// is read, so no lock is needed.
std::vector<ReceivedLogEntry> s_ReceivedLogEntries;

void RecordLogEntry(const char* message, const char* stackTrace, LogType type)
{
    s_ReceivedLogEntries.push_back({message, stackTrace, type});
}

// Records first and then logs again from inside the callback, to provoke the nested call that the
// log has to drop.
void RecordAndLogAgain(const char* message, const char* stackTrace, LogType type)
{
    RecordLogEntry(message, stackTrace, type);
    LogConsoleMessage("from inside the callback", 0, "Runtime/Inner", 1, kLogError);
}

// Gives the two traces different texts, so a test can tell which one went to the callback and
// which to the console.
void FillStackTracesAndMoveLocation(const std::string&, std::string& callbackStackTrace,
                                    std::string& consoleStackTrace, int, std::string& file, int& line, int, int)
{
    callbackStackTrace = "callback trace";
    consoleStackTrace = "console trace\n";
    file = "Assets/Script.cs";
    line = 99;
}
} // namespace

class LogConsoleMessageTest : public ::testing::Test
{
protected:
    void SetUp() override { s_ReceivedLogEntries.clear(); }
    void TearDown() override
    {
        SetLogCallback(nullptr, false);
        SetLogPreprocessHandler(nullptr);
    }

    // Returns what one call printed, and checks on the way that the call itself returned 0.
    static std::string Log(const char* message, int errorNumber, int mode)
    {
        testing::internal::CaptureStdout();
        EXPECT_EQ(LogConsoleMessage(message, errorNumber, "Runtime/X", 12, mode), 0);
        return testing::internal::GetCapturedStdout();
    }
};

TEST_F(LogConsoleMessageTest, WritesTheEntryWithItsSourceLocation)
{
    EXPECT_EQ(Log("Missing", 0, kLogError), "Missing\n \n(Filename: Runtime/X Line: 12)\n\n");
    // The error number appears only when it is not 0.
    EXPECT_EQ(Log("Missing", 5, kLogError), "Missing\n \n(Error: 5 Filename: Runtime/X Line: 12)\n\n");
}

TEST_F(LogConsoleMessageTest, HandsMainThreadEntriesToTheCallbackWithTheirType)
{
    SetLogCallback(RecordLogEntry, false);
    // A mode can combine several bits, and some outrank others. 0x804 holds the 0x4 bit that alone
    // means a plain log, yet gives an error, and 0x20001 holds the error bit 0x1, yet gives an
    // exception. 0x4200 stays the warning of its 0x200 bit, and 0x400 alone falls to a plain log.
    const struct
    {
        int mode;
        LogType type;
    } cases[] = {{0x1, kLogTypeError},      {0x2, kLogTypeAssert},  {0x4, kLogTypeLog},
                 {0x200, kLogTypeWarning},  {0x4200, kLogTypeWarning}, {0x20001, kLogTypeException},
                 {0x1002, kLogTypeAssert},  {0x8011, kLogTypeError}, {0x804, kLogTypeError},
                 {0x400, kLogTypeLog}};
    for (const auto& c : cases)
    {
        s_ReceivedLogEntries.clear();
        Log("Missing", 0, c.mode);
        ASSERT_EQ(s_ReceivedLogEntries.size(), 1u) << c.mode;
        EXPECT_EQ(s_ReceivedLogEntries[0].message, "Missing");
        EXPECT_EQ(s_ReceivedLogEntries[0].stackTrace, "");
        EXPECT_EQ(s_ReceivedLogEntries[0].type, c.type) << std::hex << c.mode;
    }
}

TEST_F(LogConsoleMessageTest, OtherThreadsReachTheCallbackOnlyWhenItIsThreaded)
{
    for (bool threaded : {false, true})
    {
        s_ReceivedLogEntries.clear();
        SetLogCallback(RecordLogEntry, threaded);
        std::string output;
        // The console output is the same in both rounds; only the delivery to the callback depends
        // on the threaded flag.
        std::thread other([&] { output = Log("Missing", 0, kLogError); });
        other.join();
        EXPECT_EQ(output, "Missing\n \n(Filename: Runtime/X Line: 12)\n\n");
        EXPECT_EQ(s_ReceivedLogEntries.size(), threaded ? 1u : 0u);
    }
}

TEST_F(LogConsoleMessageTest, AnEntryLoggedFromTheCallbackIsDropped)
{
    SetLogCallback(RecordAndLogAgain, false);
    // The inner message is missing from the output as well as from the callback.
    EXPECT_EQ(Log("Missing", 0, kLogError), "Missing\n \n(Filename: Runtime/X Line: 12)\n\n");
    ASSERT_EQ(s_ReceivedLogEntries.size(), 1u);

    SetLogCallback(RecordLogEntry, false);
    Log("Afterwards", 0, kLogError);
    EXPECT_EQ(s_ReceivedLogEntries.size(), 2u) << "the thread is no longer inside the log";
}

TEST_F(LogConsoleMessageTest, ThePreprocessHandlerAddsStackTracesAndMovesTheLocation)
{
    SetLogCallback(RecordLogEntry, false);
    SetLogPreprocessHandler(FillStackTracesAndMoveLocation);
    // The console trace follows the message in the output, while the callback trace reaches only
    // the callback.
    EXPECT_EQ(Log("Missing", 0, kLogWarning),
              "Missing\nconsole trace\n \n(Filename: Assets/Script.cs Line: 99)\n\n");
    ASSERT_EQ(s_ReceivedLogEntries.size(), 1u);
    EXPECT_EQ(s_ReceivedLogEntries[0].stackTrace, "callback trace");
}

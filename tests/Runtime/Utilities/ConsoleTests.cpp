/*
 * Captures standard output to check formatted printing and the splitting of text into lines.
 */
#include "Runtime/Utilities/Console.h"

#include <gtest/gtest.h>

#include <string>

TEST(Console, PrintfWritesToStandardOutput)
{
    testing::internal::CaptureStdout();
    ConsolePrintf("%s %d%%\n", "loaded", 50);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "loaded 50%\n");
}

TEST(Console, PrintLinesWritesEachNonEmptyLine)
{
    // CR and LF both end a line and empty pieces vanish, so the first text gives just A and B. The
    // percent sign must come out as it is, not be read as a format.
    const struct
    {
        const char* text;
        const char* output;
    } cases[] = {
        {"\r\nA\r\n\r\nB", "A\nB\n"},
        {"single", "single\n"},
        {"one\ntwo\rthree\n\n", "one\ntwo\nthree\n"},
        {"100% done", "100% done\n"},
        {"\r\n\n", ""},
        {"", ""},
    };
    for (const auto& c : cases)
    {
        testing::internal::CaptureStdout();
        PrintLinesToConsole(c.text);
        EXPECT_EQ(testing::internal::GetCapturedStdout(), c.output) << c.text;
    }
}

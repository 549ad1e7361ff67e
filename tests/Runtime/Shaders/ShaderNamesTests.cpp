/*
 * Pins down the fixed numbers and limits of several small shader utilities: property name indices,
 * the keyword table, the matrix stack and the joining of triangle strips. Names and keywords live
 * in process-wide tables that number entries in order of first use, so those tests clean the table
 * first. The other tests work on local objects and buffers.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/Shaders/BatchingUtility.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MatrixStack.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
TEST(FastPropertyName, BuiltinNamesCarryTheirTag)
{
    FastPropertyName::Cleanup();
    // The top two bits of a built-in index are its tag and the low bits its number, so the results
    // differ from the small plain numbers that ordinary names get. The casts avoid comparing a
    // negative int with an unsigned literal.
    EXPECT_EQ(static_cast<unsigned>(FastPropertyName("white").index), 0xC0000000u);
    EXPECT_EQ(FastPropertyName("_Time").index, 0x40000030);
    EXPECT_EQ(static_cast<unsigned>(FastPropertyName("_LightMatrix0").index), 0x8000000Bu);
    const FastPropertyName alias("glstate_light0_position");
    // An older name resolves to the index of the current one, so asking for its text gives the
    // current name and not the one passed in.
    EXPECT_EQ(alias.index, 0x40000004);
    EXPECT_STREQ(alias.GetName(), "mirun_LightPosition0");
}

TEST(FastPropertyName, OrdinaryNamesAreNumberedInOrderOfFirstUse)
{
    FastPropertyName::Cleanup();
    EXPECT_EQ(FastPropertyName("_MainTex").index, 0);
    // Case matters: "_time" is not the built-in "_Time" and takes the next free ordinary number.
    EXPECT_EQ(FastPropertyName("_time").index, 1);
    EXPECT_EQ(FastPropertyName("_MainTex").index, 0);
    EXPECT_STREQ(FastPropertyName::GetName(1), "_time");
    EXPECT_STREQ(FastPropertyName::GetName(-1), "<noninit>");
    EXPECT_STREQ(FastPropertyName::GetName(57), "<noninit>");
}

TEST(ShaderKeywords, TheTableHoldsAtMostSixtyFour)
{
    CleanupShaderKeywords();
    EXPECT_EQ(GetOrCreateShaderKeyword("SPOT"), 0);
    EXPECT_EQ(GetOrCreateShaderKeyword("HDR_LIGHT_PREPASS_ON"), 18);
    // The built-in keywords occupy 0 to 18, so 45 more take 19 to 63 and fill the table exactly.
    for (int i = 0; i < 45; ++i)
        EXPECT_EQ(GetOrCreateShaderKeyword(("MY_KEYWORD_" + std::to_string(i)).c_str()), 19 + i);
    const int overflow = GetOrCreateShaderKeyword("ONE_TOO_MANY");
    // 64 is one past the last valid index and signals a full table. Keywords already in it are
    // still found, as the next line shows.
    EXPECT_EQ(overflow, 64);
    EXPECT_EQ(GetOrCreateShaderKeyword("MY_KEYWORD_3"), 22);
    ShaderKeywordSet set;
    set.Enable(63);
    // Enabling index 64 must do nothing. A shift that wrapped round would set a bit in the low
    // word, which is expected to stay 0; bit 63 is the top bit of the high word.
    set.Enable(overflow);
    EXPECT_EQ(set.GetHighWord(), 0x80000000u);
    EXPECT_EQ(set.GetLowWord(), 0u);
    set.Disable(overflow);
    EXPECT_TRUE(set.IsEnabled(63));
    CleanupShaderKeywords();
}

TEST(MatrixStack, HoldsSixteenSlotsAndRefusesBeyond)
{
    LogCapture log;
    MatrixStack stack;
    Matrix4x4f m;
    m.SetTranslate(Vector3f(1, 2, 3));
    stack.Push(m);
    // The pushed matrix stays in the slot that Pop returns to, so the current matrix is still m
    // afterwards.
    stack.Pop();
    EXPECT_TRUE(CompareApproximately(stack.GetMatrix(), m, 1e-6f));
    stack.Reset();
    // A reset stack already has depth 1, so 15 pushes reach the limit of 16 without a message; the
    // sixteenth is refused and logged.
    for (int i = 0; i < 15; ++i)
        stack.Push(m);
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_FALSE(log.Contains("Matrix stack full depth reached"));
    stack.Push(m);
    EXPECT_EQ(stack.GetDepth(), 16);
    EXPECT_TRUE(log.Contains("Matrix stack full depth reached"));
    stack.GetMatrix();
    stack.Reset();
    // The last slot cannot be popped: the call logs a message and the depth stays 1.
    stack.Pop();
    EXPECT_TRUE(log.Contains("Matrix stack empty"));
    EXPECT_EQ(stack.GetDepth(), 1);
}

TEST(BatchingUtility, StripsOfThreeAndFourMakeTen)
{
    std::uint16_t destination[16] = {};
    int count = 0;
    const std::uint16_t first[] = {0, 1, 2};
    const std::uint16_t second[] = {3, 4, 5, 6};
    AppendStripIndices(destination, count, first, 3, true);
    // The two strips hold 7 indices; joining them into one strip costs 3 repeated ones, which
    // gives 10. Without the strip flag, as below, indices are copied one for one.
    AppendStripIndices(destination, count, second, 4, true);
    EXPECT_EQ(count, 10);
    count = 0;
    AppendStripIndices(destination, count, second, 4, false);
    EXPECT_EQ(count, 4);
}

TEST(BatchingUtility, CopiedStripIndicesJoinAndRebase)
{
    std::uint16_t destination[8] = {7};
    const std::uint16_t source[] = {99, 10, 11, 12};
    // The 2 is a byte offset, which skips the 99, and 3 is the index count. Indices 10, 11, 12
    // move from base 10 to base 8 and become 8, 9, 10. The join repeats the 7 already in front of
    // the output and the new first index, and the odd count repeats the last: 6 written. The
    // output pointer therefore needs a valid index before it.
    const int written = CopyIndicesWithOffset(destination + 1, source, 2, 3, 10, 8, true);
    EXPECT_EQ(written, 6);
    const std::uint16_t expected[] = {7, 7, 8, 8, 9, 10, 10};
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(destination[i], expected[i]) << i;
}
} // namespace

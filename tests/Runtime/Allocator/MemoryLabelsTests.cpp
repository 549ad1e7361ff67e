/*
 * Pins label numbers and names as literals, so that inserting or moving a label shows up here.
 */
#include "Runtime/Allocator/MemoryLabels.h"

#include <gtest/gtest.h>

#include <string>

TEST(MemoryLabels, NamesFollowTheLabelNumbers)
{
    // The last two rows lie just outside the valid range of 0 to 146 and must give a name, not a
    // read past the table.
    const struct
    {
        MemLabelId label;
        const char* name;
    } cases[] = {
        {kMemDefault, "Default"},
        {kMemNewDelete, "NewDelete"},
        {kMemTexture, "Texture"},
        {kMemPS3RSXBuffers, "PS3RSXBuffers"},
        {73, "MemLabelSeperator"},
        {74, "DefaultTemp"},
        {76, "NewDeleteTemp"},
        {108, "TempOverflowTemp"},
        {113, "MemoryProfilerStringTemp"},
        {146, "PS3RSXBuffersTemp"},
        {-1, "Invalid"},
        {147, "Invalid"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::string(c.name), GetMemoryLabelName(c.label)) << c.label;
}

TEST(MemoryLabels, TempTwinsAreOffsetBy74)
{
    EXPECT_EQ(kMemTexture, 11);
    EXPECT_EQ(kMemBaseObject, 29);
    EXPECT_EQ(kMemTempOverflow, 34);
    // 34 + 74 = 108, the number named TempOverflowTemp above.
    EXPECT_EQ(TempTwinOfMemoryLabel(kMemTempOverflow), kMemTempOverflowTemp);
    EXPECT_EQ(kMemMemoryProfilerStringTemp, 113);
}

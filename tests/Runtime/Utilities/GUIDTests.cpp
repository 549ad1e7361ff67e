#include "Runtime/Utilities/GUID.h"

#include <gtest/gtest.h>

TEST(GUID, TextWritesEachWordFromItsLowestNibble)
{
    GUID guid;
    guid.data[0] = 1;
    guid.data[3] = 0xF0000000u;
    EXPECT_EQ(GUIDToString(guid), "1" + std::string(23, '0') + "0000000f");

    guid = GUID{{0x87654321u, 0xFEDCBA98u, 0, 0xFFFFFFFFu}};
    EXPECT_EQ(GUIDToString(guid), "1234567889abcdef00000000ffffffff");
}

TEST(GUID, GeneratedValuesAreRandomVersion4)
{
    const GUID first = GenerateGUID();
    const GUID second = GenerateGUID();
    EXPECT_NE(first, second);
    // Byte 6 (bits 16-23 of word 1) carries the version, byte 8 (low byte of word 2) the variant.
    EXPECT_EQ((first.data[1] >> 20) & 0xF, 4u);
    EXPECT_EQ(first.data[2] & 0xC0, 0x80u);
}

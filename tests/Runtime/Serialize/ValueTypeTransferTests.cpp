/*
 * Checks the stored form of gradients and bit fields at three levels: exact bytes, round trips and
 * type trees. A hand-written byte table serves as the reference for both writing and reading, so a
 * mistake made the same way in both directions is still caught. The round trip then fills every
 * slot with different values, and the tree tests pin field names, types and order.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"
#include "tests/Runtime/Serialize/TransferTestHelpers.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
using Bytes = std::vector<std::uint8_t>;

// Red opaque at 0 to blue half-transparent at 1, alpha keys at 0 and 0.5.
GradientNEW RedToFadedBlue()
{
    GradientNEW gradient;
    gradient.m_Keys[0] = ColorRGBA32(255, 0, 0, 255);
    gradient.m_Keys[1] = ColorRGBA32(0, 0, 255, 128);
    // Times use the full 16-bit range, so 0x8000 of 0xFFFF is about 0.5. The second colour time is
    // not set here: the 0xFFFF in the table comes from the default gradient.
    gradient.m_AlphaTimes[1] = 0x8000;
    gradient.m_NumColorKeys = 2;
    gradient.m_NumAlphaKeys = 2;
    return gradient;
}

// The same gradient as stored, byte by byte: eight key slots (r, g, b, a),
// eight colour times, eight alpha times, the two counts and two pad bytes.
const Bytes kRedToFadedBlueBytes = {
    0xFF, 0x00, 0x00, 0xFF, 0x00, 0x00, 0xFF, 0x80, 0, 0, 0, 0, 0, 0, 0, 0, // key0 .. key3
    0,    0,    0,    0,    0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, // key4 .. key7
    0x00, 0x00, 0xFF, 0xFF, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, // ctime0 .. ctime7
    0x00, 0x00, 0x00, 0x80, 0,    0,    0,    0,    0, 0, 0, 0, 0, 0, 0, 0, // atime0 .. atime7
    0x02, 0x02, 0x00, 0x00,                                                   // counts, then padding
};

// The value's type as the root of a tree.
template <class T> const TypeTree& ValueNode(T& value, TypeTree& tree)
{
    // The nodes live in the caller's tree, so the returned reference is good only while that tree
    // exists.
    TypeTreeTransfer transfer(tree, 0, &value, sizeof(value));
    transfer.Transfer(value, "Base");
    return tree;
}
} // namespace

TEST(GradientTransfer, MatchesTheHandWrittenBytesBothWays)
{
    GradientNEW gradient = RedToFadedBlue();
    EXPECT_EQ(WriteTransferredBytes(gradient), kRedToFadedBlueBytes);

    GradientNEW readBack;
    // Starts from a count other than 2, so the comparison below proves the read overwrites it.
    readBack.m_NumColorKeys = 7;
    // 8 * 4 key bytes + 2 * 16 time bytes + 2 counts + 2 padding = 68, so the read must also step
    // over the padding.
    EXPECT_EQ(ReadTransferredBytes(kRedToFadedBlueBytes, readBack), kRedToFadedBlueBytes.size());
    EXPECT_EQ(readBack, gradient);
    // Time 1 lies beyond the last alpha key at 0.5, so that key's alpha of 128 is held.
    EXPECT_EQ(readBack.Evaluate(1.0f), ColorRGBA32(0, 0, 255, 128));
}

TEST(GradientTransfer, EveryFieldSurvivesARoundTrip)
{
    GradientNEW gradient;
    for (int i = 0; i < GradientNEW::kMaxKeys; ++i)
    {
        // Slot i holds the bytes 4i to 4i + 3, so slot 1 is 4, 5, 6, 7. No two channels share a
        // value, and a swap between slots or channels would show.
        const auto base = static_cast<std::uint8_t>(i * 4);
        gradient.m_Keys[i] = ColorRGBA32(base, base + 1, base + 2, base + 3);
        gradient.m_ColorTimes[i] = static_cast<std::uint16_t>(1000 * i + 1);
        gradient.m_AlphaTimes[i] = static_cast<std::uint16_t>(2000 * i + 3);
    }
    // The two counts differ, so exchanging them would fail the comparison.
    gradient.m_NumColorKeys = 8;
    gradient.m_NumAlphaKeys = 5;

    GradientNEW readBack;
    ReadTransferredBytes(WriteTransferredBytes(gradient), readBack);
    EXPECT_EQ(readBack, gradient);
}

TEST(GradientTransfer, TypeTreeNamesTheFieldsInStoredOrder)
{
    GradientNEW gradient;
    TypeTree tree;
    const TypeTree& node = ValueNode(gradient, tree);
    EXPECT_EQ(node.m_Type, "GradientNEW");
    // Two less than the 68 stored bytes, because the tree does not count the padding at the end.
    EXPECT_EQ(node.m_ByteSize, 66);

    std::vector<std::string> names;
    std::vector<std::string> types;
    for (const TypeTree& child : node.m_Children)
    {
        names.push_back(child.m_Name);
        types.push_back(child.m_Type);
    }
    const std::vector<std::string> expected = {
        "key0",   "key1",   "key2",   "key3",   "key4",   "key5",   "key6",          "key7",
        "ctime0", "ctime1", "ctime2", "ctime3", "ctime4", "ctime5", "ctime6",        "ctime7",
        "atime0", "atime1", "atime2", "atime3", "atime4", "atime5", "atime6",        "atime7",
        "m_NumColorKeys", "m_NumAlphaKeys"};
    EXPECT_EQ(names, expected);
    // Children 0 to 7 are keys, 8 to 15 colour times, 16 to 23 alpha times, and 24 is the first
    // count.
    EXPECT_EQ(types[0], "ColorRGBA");
    EXPECT_EQ(types[8], "UInt16");
    EXPECT_EQ(types[24], "UInt8");
}

TEST(BitFieldTransfer, IsOneVersionTwoWordWithTheLayerMaskFlags)
{
    BitField mask{0x01020304};
    // The word is stored lowest byte first, so 0x01020304 begins with 04.
    EXPECT_EQ(WriteTransferredBytes(mask), (Bytes{0x04, 0x03, 0x02, 0x01}));
    BitField readBack;
    // Sets the highest and the lowest bits, which shows that bit 31 survives the read and the byte
    // order is kept.
    ReadTransferredBytes(Bytes{0xFF, 0x00, 0x00, 0x80}, readBack);
    EXPECT_EQ(readBack.m_Bits, 0x800000FFu);

    TypeTree tree;
    const TypeTree& node = ValueNode(mask, tree);
    EXPECT_EQ(node.m_Type, "BitField");
    EXPECT_EQ(node.m_Version, 2);
    EXPECT_EQ(node.m_ByteSize, 4);
    ASSERT_EQ(node.m_Children.size(), 1u);
    EXPECT_EQ(node.m_Children.front().m_Name, "m_Bits");
    EXPECT_EQ(node.m_Children.front().m_Type, "UInt32");
    EXPECT_EQ(node.m_Children.front().m_MetaFlag, 0x400001u);
}

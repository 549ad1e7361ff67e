/*
 * Checks how PackedBitVector squeezes floats and integers into a run of fixed-width codes, and how
 * that run is streamed. Floats become codes spread between the minimum and maximum of the input,
 * so range and start are kept beside the data; integers are stored as they are, in as many bits as
 * the largest needs. Codes fill each byte from its lowest bit and may cross byte boundaries. The
 * form chosen in the constructor decides which fields are streamed, so a reader has to be built
 * with the writer's form.
 */
#include "Runtime/Filters/Mesh/PackedBitVector.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Serialize/TypeTree.h"
#include "Runtime/Serialize/TypeTreeTransfer.h"

#include "tests/Runtime/Serialize/TransferTestHelpers.h"

namespace
{
std::vector<std::uint8_t> Bytes(const PackedBitVector& v)
{
    return std::vector<std::uint8_t>(v.GetData().begin(), v.GetData().end());
}
} // namespace

TEST(PackedBitVector, FloatsPackBetweenTheirMinimumAndMaximum)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVector packed(PackedBitVector::kFloats);
    // The arguments after the data are floats per chunk, stride in bytes, chunk count, bits per
    // code and whether to adjust that width to the range.
    packed.PackFloats(values, 1, 4, 3, 2, false);
    EXPECT_EQ(packed.GetRange(), 1.0f);
    EXPECT_EQ(packed.GetStart(), 0.0f);
    // Two bits give codes 0 to 3. 0.5 * 3 = 1.5 is cut to 1, so the codes are 0, 1, 3 and the byte
    // is 0 + (1 << 2) + (3 << 4) = 0x34. Unpacking 0.5 then yields 1/3.
    EXPECT_EQ(Bytes(packed), std::vector<std::uint8_t> {0x34});
    float out[3];
    packed.UnpackFloats(out, 1, 4, 0);
    EXPECT_EQ(out[0], 0.0f);
    EXPECT_FLOAT_EQ(out[1], 0.3333333f);
    EXPECT_EQ(out[2], 1.0f);

    // All equal: range 0, every code 0, every value the start.
    const float same[] = {2.5f, 2.5f, 2.5f, 2.5f};
    // A zero range cannot be divided by, so this case needs its own path in packing. Four items of
    // 8 bits still take four bytes.
    packed.PackFloats(same, 2, 8, 2, 8, false);
    EXPECT_EQ(Bytes(packed), std::vector<std::uint8_t>(4, 0));
    float back[4] = {};
    packed.UnpackFloats(back, 2, 8, 0);
    EXPECT_EQ(std::vector<float>(back, back + 4), std::vector<float>(4, 2.5f));

    // 32 bits: the top code is 2^32 - 1.
    packed.PackFloats(values, 1, 8, 2, 32, false);
    // A stride of 8 skips the 0.5, leaving 0 and 1. The top code needs care because 2^32 - 1 is
    // not representable in single precision: it rounds up to 2^32, which no longer fits in 32
    // bits.
    EXPECT_EQ(Bytes(packed), (std::vector<std::uint8_t> {0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF}));
}

// With adjustment on, the requested 16 bits shift by the base-2 logarithm of the range: 4 gives 16
// + 2 = 18 and 0.5 gives 16 - 1 = 15. For 1e12 the sum would pass 32, so it is capped there.
TEST(PackedBitVector, AdjustedSizesGrowWithTheRangeAndChunksAreStrided)
{
    struct Case
    {
        float high;
        int bits;
    };
    for (const Case& c : {Case {4.0f, 18}, Case {0.5f, 15}, Case {1e12f, 32}})
    {
        // (u, v) pairs inside 16-byte records.
        const float records[] = {0.0f, c.high, 9, 9, c.high / 2, 0.0f, 9, 9};
        PackedBitVector packed(PackedBitVector::kFloats);
        packed.PackFloats(records, 2, 16, 2, 16, true);
        // The 9s between the pairs must stay out of the minimum and maximum. Were they counted,
        // the range would be 9 for the first two cases and the width would change.
        EXPECT_EQ(packed.GetBitSize(), c.bits) << c.high;
        EXPECT_EQ(packed.GetNumItems(), 4u);

        // The second chunk alone, into a packed array.
        float second[2] = {-1, -1};
        // The start argument counts items, not chunks: the second pair begins at item 2.
        packed.UnpackFloats(second, 2, 8, 2, 1);
        // The tolerance scales with the range because the step between codes does. For 0.5 in 15
        // bits the step is about 0.000015, below the allowed 0.00005.
        EXPECT_NEAR(second[0], c.high / 2, c.high * 1e-4f);
        EXPECT_EQ(second[1], 0.0f);
    }
}

TEST(PackedBitVector, IntegersTakeTheBitsOfTheirMaximum)
{
    const std::uint32_t values[] = {5, 0, 7};
    PackedBitVector packed(PackedBitVector::kIntegers);
    packed.PackInts(values, 3);
    EXPECT_EQ(packed.GetBitSize(), 3);
    // The largest value, 7, needs 3 bits. The codes combine to 5 + (0 << 3) + (7 << 6) = 453 =
    // 0x1C5, stored low byte first, with the last code crossing into the second byte.
    EXPECT_EQ(Bytes(packed), (std::vector<std::uint8_t> {0xC5, 0x01}));

    // Values whose single-precision log2 rounds down still keep their top bit.
    const std::uint32_t wide[] = {0x80000000u, 1u, 0xFFFFFFFFu, 0x80000000u};
    // Each prefix has a maximum with bit 31 set, first 0x80000000 and with three values
    // 0xFFFFFFFF, so all three need the full 32 bits. Packing again into the same object replaces
    // its earlier contents.
    for (int count : {1, 2, 3})
    {
        packed.PackInts(wide, count);
        std::vector<std::uint32_t> out(static_cast<std::size_t>(count));
        packed.UnpackInts(out.data());
        EXPECT_EQ(out, std::vector<std::uint32_t>(wide, wide + count));
    }

    const std::uint16_t indices[] = {65535, 3, 1000, 0};
    packed.PackInts16(indices, 4);
    EXPECT_EQ(packed.GetBitSize(), 16);
    std::uint16_t back[4];
    packed.UnpackInts16(back);
    EXPECT_EQ(std::vector<std::uint16_t>(back, back + 4), std::vector<std::uint16_t>(indices, indices + 4));

    // A maximum of 0 needs no bits, so the item count alone describes the values and there is no
    // data.
    const std::uint32_t zeros[] = {0, 0};
    packed.PackInts(zeros, 2);
    EXPECT_EQ(packed.GetBitSize(), 0);
    EXPECT_TRUE(packed.GetData().empty());
}

TEST(PackedBitVector, StreamsInTheDefinedByteFormAndReadsBack)
{
    const float values[] = {0.0f, 0.5f, 1.0f};
    PackedBitVector floats(PackedBitVector::kFloats);
    floats.PackFloats(values, 1, 4, 3, 2, false);
    // The float form is item count, range, start, data length, data and bit size. The single data
    // byte and the bit size byte are each padded to four bytes.
    std::vector<std::uint8_t> expected = LittleEndianBytes<std::uint32_t>({3});
    for (float f : {1.0f, 0.0f})
        for (std::uint8_t b : LittleEndianBytes<float>({f}))
            expected.push_back(b);
    for (std::uint8_t b : LittleEndianBytes<std::int32_t>({1}))
        expected.push_back(b);
    expected.insert(expected.end(), {0x34, 0, 0, 0, 2, 0, 0, 0});
    EXPECT_EQ(WriteTransferredBytes(floats), expected);

    PackedBitVector read(PackedBitVector::kFloats);
    ReadTransferredBytes(expected, read);
    float out[3];
    read.UnpackFloats(out, 1, 4, 0);
    EXPECT_FLOAT_EQ(out[1], 0.3333333f);

    const std::uint32_t ints[] = {5, 0, 7};
    PackedBitVector integers(PackedBitVector::kIntegers);
    integers.PackInts(ints, 3);
    // The integer form has no range or start: the count is followed directly by the data length,
    // two data bytes with two of padding, and the padded bit size.
    EXPECT_EQ(WriteTransferredBytes(integers),
              (std::vector<std::uint8_t> {3, 0, 0, 0, 2, 0, 0, 0, 0xC5, 0x01, 0, 0, 3, 0, 0, 0}));
}

// Streamed sizes may contradict each other. Such a vector must report itself invalid and leave the
// caller's array untouched, which the preset 77 reveals.
TEST(PackedBitVector, ReadVectorsThatDoNotHoldTheirItemsUnpackNothing)
{
    struct Case
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Three items of 3 bits need 9 bits, so one byte is too short. In the second case the 8 data
    // bytes would hold one 40-bit item, so the width alone makes it invalid.
    const Case cases[] = {
        {"data shorter than its items", {3, 0, 0, 0, 1, 0, 0, 0, 0xC5, 0, 0, 0, 3, 0, 0, 0}},
        {"bit size above 32", {1, 0, 0, 0, 8, 0, 0, 0, 1, 2, 3, 4, 5, 6, 7, 8, 40, 0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        PackedBitVector read(PackedBitVector::kIntegers);
        ReadTransferredBytes(c.bytes, read);
        EXPECT_FALSE(read.IsValid());
        std::uint32_t out[3] = {77, 77, 77};
        read.UnpackInts(out);
        EXPECT_EQ(out[0], 77u);
    }
}

TEST(PackedBitVector, TypeTreesOfBothForms)
{
    struct Case
    {
        PackedBitVector::Form form;
        std::vector<std::string> names;
        std::vector<std::string> types;
    };
    const Case cases[] = {
        {PackedBitVector::kFloats,
         {"m_NumItems", "m_Range", "m_Start", "m_Data", "m_BitSize"},
         {"UInt32", "float", "float", "vector", "UInt8"}},
        {PackedBitVector::kIntegers, {"m_NumItems", "m_Data", "m_BitSize"}, {"UInt32", "vector", "UInt8"}},
    };
    for (const Case& c : cases)
    {
        PackedBitVector vector(c.form);
        TypeTree tree;
        TypeTreeTransfer transfer(tree, 0, &vector, sizeof(vector));
        transfer.Transfer(vector, "m_Vertices");
        EXPECT_EQ(tree.m_Type, "PackedBitVector");
        std::vector<std::string> names, types;
        for (const TypeTree& field : tree.m_Children)
        {
            names.push_back(field.m_Name);
            types.push_back(field.m_Type);
        }
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(types, c.types);
        // The bit size is a single byte at the end, so it carries the align flag that pads
        // whatever is streamed next to a four-byte boundary.
        EXPECT_NE(tree.m_Children.back().m_MetaFlag & kAlignBytesMetaFlag, 0u);
    }
}

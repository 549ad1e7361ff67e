/*
 * Checks the exact bytes a BitStream produces and that reading them gives the values back, then
 * the address and string coding built on top of it. A stream keeps separate read and write
 * positions, so a test can write and then read the same object without rewinding. Values may start
 * at any bit, which is why several tests repeat their work at all eight offsets. Reads are
 * expected to fail as a whole, without moving the position, when too few bits are left.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Rpc.h"
#include "External/netkit/StringCompressor.h"

namespace netkit {
namespace {

// Includes a last byte that is only partly filled; the expected bytes below show its unused low
// bits as zero.
std::vector<std::uint8_t> BytesOf(const BitStream& stream)
{
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(BitStream, TypedValuesGoMostSignificantByteFirst)
{
    BitStream stream;
    stream.Write(std::int32_t(0x01020304));
    stream.Write(std::uint16_t(0xA1B2));
    stream.Write(std::int64_t(0x0102030405060708));
    stream.Write(1.0f);
    // The final four bytes are the bit pattern of 1.0f, 0x3F800000.
    EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{1, 2, 3, 4, 0xA1, 0xB2, 1, 2, 3, 4, 5, 6, 7, 8, 0x3F, 0x80, 0, 0}));
}

TEST(BitStream, BitsFillEachByteFromItsMostSignificantBit)
{
    BitStream stream;
    // The bits 1, 0, 1 and then eight ones make 10111111 111, which is 0xBF followed by 0xE0 with
    // five spare zero bits.
    stream.Write1();
    stream.Write0();
    stream.Write1();
    stream.Write(std::uint8_t(0xFF));
    EXPECT_EQ(stream.GetNumberOfBitsUsed(), 11u);
    EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{0xBF, 0xE0}));
}

// The right-aligned field: low whole bytes first, then the remaining high
// bits, each run most significant bit first.
TEST(BitStream, FieldsOfNBitsFollowTheRightAlignedLayout)
{
    struct Case {
        const char* name;
        std::vector<std::pair<std::uint32_t, int>> fields;
        std::vector<std::uint8_t> bytes;
    };
    // In the second case 0xABC gives its low byte BC first, then the nibble A at the top of the
    // next byte, so BC A0. In the first, 0, 0 and 1111 are followed by the low eight ones of 1023
    // and then its upper two: 00111111 11111111.
    const Case cases[] = {
        {"short view id: 0, 0, prefix 15 in 4 bits, 1023 in 10 bits", {{0, 1}, {0, 1}, {15, 4}, {0x3FF, 10}}, {0x3F, 0xFF}},
        {"12 bits: low byte, then the high nibble", {{0xABC, 12}}, {0xBC, 0xA0}},
        {"full 32 bits: little-endian bytes", {{0x11223344, 32}}, {0x44, 0x33, 0x22, 0x11}},
        {"bits above the field are ignored", {{0xFFFFFFFF, 3}}, {0xE0}},
    };
    for (const Case& c : cases) {
        BitStream stream;
        for (const auto& [value, bits] : c.fields)
            stream.WriteBits(value, bits);
        EXPECT_EQ(BytesOf(stream), c.bytes) << c.name;
        for (const auto& [value, bits] : c.fields) {
            std::uint32_t read = 0;
            ASSERT_TRUE(stream.ReadBits(read, bits)) << c.name;
            // Shifting a 32-bit one by 32 is undefined, so a full field is compared without a
            // mask.
            EXPECT_EQ(read, bits == 32 ? value : value & ((1u << bits) - 1)) << c.name;
        }
    }
}

TEST(BitStream, EveryTypedValueRoundTripsAtEachBitOffset)
{
    // Offsets 0 to 7 cover every position inside a byte at which a value can begin.
    for (int offset = 0; offset < 8; ++offset) {
        BitStream stream;
        for (int i = 0; i < offset; ++i)
            stream.Write1();
        stream.Write(std::int32_t(-123456789));
        stream.Write(std::uint32_t(0xDEADBEEF));
        stream.Write(std::uint16_t(0xBEEF));
        stream.Write(std::int64_t(-0x0123456789ABCDEF));
        stream.Write(-3.25f);
        stream.Write(std::uint8_t(0x5A));
        stream.WriteBytes("xyz", 3);
        stream.Write(true);

        // The read position is still at the start, so the leading filler bits have to be skipped
        // first.
        ASSERT_TRUE(stream.IgnoreBits(std::uint32_t(offset)));
        std::int32_t i32 = 0;
        std::uint32_t u32 = 0;
        std::uint16_t u16 = 0;
        std::int64_t i64 = 0;
        float f = 0;
        std::uint8_t u8 = 0;
        char run[3] = {};
        bool bit = false;
        ASSERT_TRUE(stream.Read(i32) && stream.Read(u32) && stream.Read(u16) && stream.Read(i64) && stream.Read(f) &&
                    stream.Read(u8) && stream.ReadBytes(run, 3) && stream.Read(bit))
            << "offset " << offset;
        EXPECT_EQ(i32, -123456789);
        EXPECT_EQ(u32, 0xDEADBEEFu);
        EXPECT_EQ(u16, 0xBEEF);
        EXPECT_EQ(i64, -0x0123456789ABCDEF);
        EXPECT_EQ(f, -3.25f);
        EXPECT_EQ(u8, 0x5A);
        EXPECT_EQ(std::string(run, 3), "xyz");
        EXPECT_TRUE(bit);
        // Nothing may be left over, which proves that each read consumed as many bits as its write
        // produced.
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

// The typed, float-run, flagged-run and short-field paths against the same bits written one at a
// time, from an empty stream so that it grows in the middle of the run.
TEST(BitStream, LongRunsMatchTheirBitsWrittenOneByOneAtEveryOffset)
{
    // The slow but obvious reference: the highest bit of the value goes first, each through a
    // single-bit write.
    const auto writeBitsOf = [](BitStream& stream, std::uint64_t value, int bitCount) {
        for (int bit = bitCount - 1; bit >= 0; --bit)
            stream.Write(((value >> bit) & 1) != 0);
    };
    for (int offset = 0; offset < 8; ++offset) {
        BitStream typed, reference;
        for (int i = 0; i < offset; ++i) {
            typed.Write1();
            reference.Write1();
        }
        for (std::uint32_t i = 0; i < 300; ++i) {
            // The reading loop below computes the same value from the same i, so nothing needs to
            // be stored in between.
            const std::uint32_t value = 0x9E3779B9u * (i + 1);
            typed.Write(std::bit_cast<float>(value));
            writeBitsOf(reference, value, 32);
            typed.Write(std::uint16_t(value));
            writeBitsOf(reference, std::uint16_t(value), 16);
            // The shifted value fills bits 29 to 60 and i stays below 300, so the two never
            // overlap.
            typed.Write(std::int64_t(std::uint64_t(value) << 29 | i));
            writeBitsOf(reference, std::uint64_t(value) << 29 | i, 64);
            typed.Write(std::uint8_t(value >> 7));
            writeBitsOf(reference, std::uint8_t(value >> 7), 8);
            // Widths run from 1 to 7. Below eight bits a field has no whole low byte to put first,
            // so its layout equals plain highest-bit-first order and the reference can write it
            // directly.
            const int fieldBits = int(i % 7) + 1;
            typed.WriteBits(value, fieldBits);
            writeBitsOf(reference, value & ((1u << fieldBits) - 1), fieldBits);
            // These are arbitrary bit patterns, possibly NaNs, so both sides are compared as
            // integers. Negative zero equals zero as a float, and only its bits, 0x80000000, tell
            // them apart.
            const float run[3] = {std::bit_cast<float>(~value), std::bit_cast<float>(value >> 3), -0.0f};
            typed.Write(run);
            for (const float f : run)
                writeBitsOf(reference, std::bit_cast<std::uint32_t>(f), 32);
            // Runs through all eight combinations of the three flags.
            const unsigned flags = i % 8;
            // Each float is preceded by its flag bit and left out when the flag is 0. For flags 5
            // that is 1, run[0], 0, 1, run[2], or 67 bits.
            typed.WriteFlagged(run, flags);
            for (unsigned j = 0; j < 3; ++j) {
                reference.Write(((flags >> j) & 1) != 0);
                if ((flags >> j) & 1)
                    writeBitsOf(reference, std::bit_cast<std::uint32_t>(run[j]), 32);
            }
        }
        // Lengths are asserted first, since a difference in the spare bits of the last byte would
        // not show in the bytes alone.
        ASSERT_EQ(typed.GetNumberOfBitsUsed(), reference.GetNumberOfBitsUsed()) << "offset " << offset;
        EXPECT_EQ(BytesOf(typed), BytesOf(reference)) << "offset " << offset;

        ASSERT_TRUE(typed.IgnoreBits(std::uint32_t(offset)));
        for (std::uint32_t i = 0; i < 300; ++i) {
            const std::uint32_t value = 0x9E3779B9u * (i + 1);
            float f = 0;
            std::uint16_t u16 = 0;
            std::int64_t i64 = 0;
            std::uint8_t u8 = 0;
            std::uint32_t field = 0;
            const int fieldBits = int(i % 7) + 1;
            ASSERT_TRUE(typed.Read(f) && typed.Read(u16) && typed.Read(i64) && typed.Read(u8) &&
                        typed.ReadBits(field, fieldBits));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(f), value);
            EXPECT_EQ(u16, std::uint16_t(value));
            EXPECT_EQ(std::uint64_t(i64), std::uint64_t(value) << 29 | i);
            EXPECT_EQ(u8, std::uint8_t(value >> 7));
            EXPECT_EQ(field, value & ((1u << fieldBits) - 1));
            float run[3] = {};
            ASSERT_TRUE(typed.Read(run[0]) && typed.Read(run[1]) && typed.Read(run[2]));
            EXPECT_EQ(std::bit_cast<std::uint32_t>(run[0]), ~value);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(run[1]), value >> 3);
            EXPECT_EQ(std::bit_cast<std::uint32_t>(run[2]), 0x80000000u);
            // Three flag bits plus 32 for each float that was written: i % 8 = 5 has two bits set,
            // so 2 * 32 + 3 = 67.
            ASSERT_TRUE(typed.IgnoreBits(std::uint32_t(std::popcount(i % 8) * 32 + 3)));  // the flagged run
        }
        EXPECT_EQ(typed.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(BitStream, AMovedFromStreamIsEmptyAndUsable)
{
    BitStream source;
    source.Write(std::int32_t(0x01020304));
    BitStream moved(std::move(source));
    source.Write(std::uint8_t(0xAB));  // NOLINT(bugprone-use-after-move): the state a move leaves is the point
    EXPECT_EQ(BytesOf(source), (std::vector<std::uint8_t>{0xAB}));
    std::uint32_t missing = 7;
    std::uint8_t first = 0;
    // Takes the only eight bits the source now has, so the 32-bit read after it must fail rather
    // than find the bytes that were moved away.
    EXPECT_TRUE(source.Read(first));
    EXPECT_FALSE(source.Read(missing));

    BitStream assigned;
    assigned.Write1();
    // The bit already in the target has to disappear instead of coming before the moved bytes.
    assigned = std::move(moved);
    EXPECT_EQ(BytesOf(assigned), (std::vector<std::uint8_t>{1, 2, 3, 4}));
    EXPECT_EQ(moved.GetNumberOfBitsUsed(), 0u);  // NOLINT(bugprone-use-after-move)
}

// Copies own their bytes: each goes on at its own positions, the spare bytes
// past the written bits still zero for a write at a bit offset.
TEST(BitStream, CopiesAreIndependentAndKeepTheirPositions)
{
    BitStream source;
    // A one and then 0xFF make nine ones, FF 80, so the next write starts in the middle of a byte.
    source.Write1();
    source.Write(std::uint8_t(0xFF));
    std::uint8_t skipped = 0;
    bool bit = false;
    ASSERT_TRUE(source.Read(bit));

    BitStream copy(source);
    copy.Write(std::uint8_t(0x0F));
    // Nine ones followed by 00001111 give 11111111 10000111 10000000. Stale bits in the spare part
    // of the copy would spoil the second byte.
    EXPECT_EQ(BytesOf(copy), (std::vector<std::uint8_t>{0xFF, 0x87, 0x80}));
    EXPECT_EQ(BytesOf(source), (std::vector<std::uint8_t>{0xFF, 0x80}));
    EXPECT_EQ(copy.GetReadOffset(), 1u);
    // The copy goes on from read position 1, so it takes the remaining eight ones.
    ASSERT_TRUE(copy.Read(skipped));
    EXPECT_EQ(skipped, 0xFF);

    BitStream assigned;
    assigned.Write(std::int32_t(-1));
    assigned = source;
    const BitStream& itself = assigned;
    // Assigning a stream to itself must not release or clear the bytes it is about to copy.
    assigned = itself;
    EXPECT_EQ(BytesOf(assigned), BytesOf(source));
    // Emptying the source shows that the assigned stream has bytes of its own.
    source.Reset();
    EXPECT_EQ(BytesOf(assigned), (std::vector<std::uint8_t>{0xFF, 0x80}));

    const BitStream empty;
    // A copy of a stream that never held anything must still be able to grow.
    BitStream fromEmpty(empty);
    EXPECT_EQ(fromEmpty.GetNumberOfBitsUsed(), 0u);
    fromEmpty.Write(std::uint16_t(0x1234));
    EXPECT_EQ(BytesOf(fromEmpty), (std::vector<std::uint8_t>{0x12, 0x34}));
}

TEST(BitStream, ReadsPastTheEndFailWithZeroAndKeepThePosition)
{
    const std::uint8_t bytes[] = {0xFF, 0xFF, 0xFF};
    BitStream stream(bytes, sizeof bytes);
    std::int32_t value = 7;
    // Only 24 bits are there. The old 7 must be replaced by zero, and the three bytes that do
    // exist stay unread for the reads that follow.
    EXPECT_FALSE(stream.Read(value));
    EXPECT_EQ(value, 0);
    EXPECT_EQ(stream.GetReadOffset(), 0u);
    std::uint32_t field = 7;
    EXPECT_FALSE(stream.ReadBits(field, 25));
    EXPECT_EQ(field, 0u);
    std::uint16_t half = 0;
    EXPECT_TRUE(stream.Read(half));
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 8u);
    char run[2] = {'a', 'b'};
    // One byte is left and two are asked for, so the read fails whole and the first element is
    // cleared as well.
    EXPECT_FALSE(stream.ReadBytes(run, 2));
    EXPECT_EQ(run[0], 0);
    EXPECT_FALSE(stream.IgnoreBits(9));
}

TEST(BitStream, PositionRewindResetAndCopyOfTheRemainingBits)
{
    BitStream source;
    // The source holds 3 + 16 + 2 = 21 bits. After the three are read 18 remain, and the copy's
    // own leading bit makes 19.
    source.WriteBits(0b101, 3);
    source.Write(std::uint16_t(0x1234));
    source.WriteBits(0b11, 2);
    std::uint32_t head = 0;
    ASSERT_TRUE(source.ReadBits(head, 3));

    BitStream copy;
    copy.Write0();
    ASSERT_TRUE(copy.WriteBitsFrom(source, source.GetNumberOfUnreadBits()));
    EXPECT_EQ(copy.GetNumberOfBitsUsed(), 19u);
    // The transfer moved the source's read position to its end, so not even one more bit can be
    // taken.
    EXPECT_FALSE(copy.WriteBitsFrom(source, 1));
    copy.IgnoreBits(1);
    std::uint16_t value = 0;
    ASSERT_TRUE(copy.Read(value));
    EXPECT_EQ(value, 0x1234);

    // A position past the end must leave zero unread bits; a plain unsigned 19 - 1000 would wrap
    // to a huge count.
    copy.SetReadOffset(1000);
    EXPECT_EQ(copy.GetNumberOfUnreadBits(), 0u);
    copy.ResetReadPointer();
    EXPECT_EQ(copy.GetNumberOfUnreadBits(), 19u);
    copy.Reset();
    copy.Write1();
    EXPECT_EQ(BytesOf(copy), (std::vector<std::uint8_t>{0x80}));  // no stale bits from before
}

TEST(BitStream, StreamOfBitsKeepsOnlyThoseBits)
{
    const std::uint8_t bytes[] = {0xFF, 0xFF};
    BitStream stream = BitStream::WithBits(bytes, 12);
    EXPECT_EQ(stream.GetNumberOfUnreadBits(), 12u);
    stream.Write1();
    // The last four bits given are dropped, so the new 1 lands as bit 13: 11111111 11111000.
    EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{0xFF, 0xF8}));
}

TEST(BitStream, AddressCodingInvertsTheAddressBits)
{
    BitStream stream;
    WriteAddress(stream, PeerAddress::FromOctets(192, 168, 0, 1, 80));
    // Each octet is inverted, 192 or 0xC0 becoming 0x3F and 168 or 0xA8 becoming 0x57, while the
    // port 80 stays 0x0050.
    EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{0x3F, 0x57, 0xFF, 0xFE, 0x00, 0x50}));
    PeerAddress read;
    ASSERT_TRUE(ReadAddress(stream, read));
    EXPECT_EQ(read, PeerAddress::FromOctets(192, 168, 0, 1, 80));
    EXPECT_FALSE(ReadAddress(stream, read));
}

// Decodes with both forms from the same place; they must agree on the text,
// the outcome and where they leave the stream.
std::string DecodeAll(BitStream& stream, bool& ok)
{
    const std::uint32_t start = stream.GetReadOffset();
    // The filler text shows that decoding replaces what was there, on failure too.
    std::string text = "left over";
    ok = StringCompressor::DecodeString(text, StringCompressor::kDefaultLimit, stream);
    const std::uint32_t end = stream.GetReadOffset();
    // Goes back so that the buffer form decodes the very same bits.
    stream.SetReadOffset(start);
    char buffer[StringCompressor::kDefaultLimit];
    EXPECT_EQ(StringCompressor::DecodeString(buffer, sizeof buffer, stream), ok);
    EXPECT_EQ(text, buffer);
    EXPECT_EQ(stream.GetReadOffset(), end);
    return text;
}

TEST(StringCompressor, RoundTripsTextsUpToTheLimit)
{
    // 4095 is the longest text that the default limit lets through whole.
    for (const std::string& text : {std::string("abc"), std::string(), std::string(4095, 'q')}) {
        BitStream stream;
        stream.Write1();  // strings need no byte alignment
        StringCompressor::EncodeString(text, StringCompressor::kDefaultLimit, stream);
        stream.IgnoreBits(1);
        bool ok = false;
        EXPECT_EQ(DecodeAll(stream, ok), text);
        EXPECT_TRUE(ok);
        EXPECT_EQ(stream.GetNumberOfUnreadBits(), 0u);
    }
}

TEST(StringCompressor, CutsALongTextAtTheLastWholeCharacter)
{
    // 4094 ASCII bytes then two-byte characters: byte 4095 would split one.
    std::string text(4094, 'a');
    while (text.size() < 5000)
        text += "\xC3\xA9";
    BitStream stream;
    StringCompressor::EncodeString(text, StringCompressor::kDefaultLimit, stream);
    bool ok = false;
    const std::string decoded = DecodeAll(stream, ok);
    ASSERT_TRUE(ok);
    // Another two-byte character would end at 4096, one past the 4095 that fit, so it is left out
    // entirely.
    EXPECT_EQ(decoded.size(), 4094u);

    std::string exact(5000, 'b');
    BitStream plain;
    StringCompressor::EncodeString(exact, StringCompressor::kDefaultLimit, plain);
    // With single-byte characters nothing can be split, so the cut falls at exactly 4095.
    EXPECT_EQ(DecodeAll(plain, ok).size(), 4095u);
}

TEST(StringCompressor, RefusesALengthAboveTheLimitOrBeyondTheStream)
{
    BitStream tooLong;
    // The length goes ahead of the text in 16 bits. All 4096 bytes do follow, so the limit alone
    // can be the reason for the refusal.
    tooLong.Write(std::uint16_t(4096));
    tooLong.WriteBytes(std::string(4096, 'x').data(), 4096);
    bool ok = true;
    EXPECT_EQ(DecodeAll(tooLong, ok), "");
    EXPECT_FALSE(ok);
    // A failed decode puts the position back before the length it had already read.
    EXPECT_EQ(tooLong.GetReadOffset(), 0u);

    BitStream truncated;
    // Announces ten bytes where only three follow; the result is empty text, not the part that is
    // there.
    truncated.Write(std::uint16_t(10));
    truncated.WriteBytes("abc", 3);
    EXPECT_EQ(DecodeAll(truncated, ok), "");
    EXPECT_FALSE(ok);
}

}  // namespace
}  // namespace netkit

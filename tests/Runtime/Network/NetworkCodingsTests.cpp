/*
 * Pins the bit layouts of view identifiers, addresses and message prefixes that peers must agree
 * on. Identifiers are written to a stream, compared with fixed bytes and read back, while the
 * routing helpers are given hand-built byte arrays. Changing an expected byte here means changing
 * the wire format.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Rpc.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkViewID.h"

namespace {

// Includes the last byte even when only some of its bits are used.
std::vector<std::uint8_t> BytesOf(const netkit::BitStream& stream)
{
    return std::vector<std::uint8_t>(stream.GetData(), stream.GetData() + stream.GetNumberOfBytesUsed());
}

TEST(NetworkViewIDCoding, GoldenBitsRoundTrip)
{
    struct Case {
        NetworkViewID id;
        std::vector<std::uint8_t> bytes;
        std::uint32_t bits;
    };
    // The short form has two leading bits and 14 bits of value, the long form three and 29. Values
    // go low byte first: 300 is 0x12C, so 01, then 00101100, then 000001 gives 0x4B 0x01.
    const Case cases[] = {
        {NetworkViewID::Scene(1023, 15), {0x3F, 0xFF}, 16},
        {NetworkViewID::Scene(1024, 0), {0x80, 0x00, 0x00, 0x04}, 32},
        {NetworkViewID::Scene(16383, 32767), {0x9F, 0xFF, 0xFF, 0xFF}, 32},
        {NetworkViewID::Allocated(1), {0x40, 0x40}, 16},
        {NetworkViewID::Allocated(300), {0x4B, 0x01}, 16},
        {NetworkViewID::Allocated(16383), {0x7F, 0xFF}, 16},
        {NetworkViewID::Allocated(16384), {0xA0, 0x08, 0x00, 0x00}, 32},
        {NetworkViewID::Unassigned(), {0x40, 0x00}, 16},
    };
    for (const Case& c : cases) {
        netkit::BitStream stream;
        ASSERT_TRUE(WriteViewID(stream, c.id)) << c.id.ToString();
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), c.bits) << c.id.ToString();
        EXPECT_EQ(BytesOf(stream), c.bytes) << c.id.ToString();
        // Starts from an identifier that no case uses, so a read that changes nothing fails the
        // comparison.
        NetworkViewID read = NetworkViewID::Scene(9, 9);
        ASSERT_TRUE(ReadViewID(stream, read)) << c.id.ToString();
        EXPECT_EQ(read, c.id);
    }
}

TEST(NetworkViewIDCoding, IDsOutsideEveryRangeAreNotWritten)
{
    // Each value is one past its field: 16384 needs 15 bits where 14 exist, 32768 needs 16 of 15,
    // and 536870912 needs 30 of 29.
    for (const NetworkViewID& id : {NetworkViewID::Scene(16384, 0), NetworkViewID::Scene(5, 32768), NetworkViewID::Allocated(536870912)}) {
        netkit::BitStream stream;
        EXPECT_FALSE(WriteViewID(stream, id)) << id.ToString();
        EXPECT_EQ(stream.GetNumberOfBitsUsed(), 0u);
    }
}

TEST(NetworkViewIDCoding, ShortStreamsReadAsUnassigned)
{
    // Returns the read position as well, since a failed read must leave the stream where it was.
    const auto readFrom = [](const std::vector<bool>& bits, NetworkViewID& id) {
        netkit::BitStream stream;
        for (bool bit : bits)
            stream.Write(bit);
        const bool ok = ReadViewID(stream, id);
        return std::pair{ok, stream.GetReadOffset()};
    };
    NetworkViewID id = NetworkViewID::Scene(1, 1);
    // One bit short of the 16-bit form. The identifier was set beforehand, so being unassigned
    // afterwards shows that the read cleared it.
    EXPECT_EQ(readFrom(std::vector<bool>(15, false), id), (std::pair{false, 0u}));
    EXPECT_TRUE(id.IsUnassigned());

    std::vector<bool> longForm(31, false);
    longForm[0] = true;
    id = NetworkViewID::Scene(1, 1);
    EXPECT_EQ(readFrom(longForm, id), (std::pair{false, 0u})) << "a 32-bit form needs 32 bits";
    EXPECT_TRUE(id.IsUnassigned());

    // Three leading ones select the 64-bit form, which needs all 64 bits present although only the
    // three are consumed.
    std::vector<bool> reserved(64, false);
    reserved[0] = reserved[1] = reserved[2] = true;
    EXPECT_EQ(readFrom(reserved, id), (std::pair{true, 3u})) << "the 64-bit form reads nothing more";
    EXPECT_EQ(id, NetworkViewID::Allocated(0));
    reserved.resize(63);
    EXPECT_FALSE(readFrom(reserved, id).first);
}

TEST(NetworkViewID, TextFormsAndEquality)
{
    EXPECT_EQ(NetworkViewID::Scene(12, 3).ToString(), "SceneID: 12 Level Prefix: 3");
    EXPECT_EQ(NetworkViewID::Allocated(77).ToString(), "AllocatedID: 77");
    // The third field is 7 here, yet it doesn't appear in the allocated form.
    EXPECT_EQ((NetworkViewID{0, 5, 7}).ToString(), "AllocatedID: 5");
    EXPECT_TRUE(NetworkViewID::Unassigned().IsUnassigned());
    EXPECT_NE(NetworkViewID::Scene(5, 0), NetworkViewID::Allocated(5));
    EXPECT_NE(NetworkViewID::Scene(5, 1), NetworkViewID::Scene(5, 2));
}

TEST(NetworkCodings, AddressInvertsItsBits)
{
    netkit::BitStream stream;
    netkit::WriteAddress(stream, netkit::PeerAddress::FromOctets(192, 168, 0, 1, 80));
    // Only the address is inverted, 192 or 0xC0 becoming 0x3F. Port 80 stays as it is, high byte
    // first.
    EXPECT_EQ(BytesOf(stream), (std::vector<std::uint8_t>{0x3F, 0x57, 0xFF, 0xFE, 0x00, 0x50}));
}

TEST(NetworkCodings, RoutingLooksBehindTimestampAndRelayPrefixes)
{
    // A timestamp prefix is the byte 27 and 8 bytes of time, so the real identifier sits at index
    // 8 + 1 = 9.
    std::vector<std::uint8_t> stamped{27, 0, 0, 0, 0, 0, 0, 0, 1};
    EXPECT_EQ(RoutingID(stamped.data(), 9), 27) << "exactly 9 bytes route by 27";
    stamped.push_back(127);
    EXPECT_EQ(RoutingID(stamped.data(), 10), 127);
    const std::uint8_t plain[] = {131};
    EXPECT_EQ(RoutingID(plain, 1), 131);
    EXPECT_EQ(RoutingID(plain, 0), 0);

    // The relay prefix is 135 and six bytes, which puts the message's identifier at index 7.
    std::vector<std::uint8_t> relayed{135, 1, 2, 3, 4, 5, 6, 11};
    EXPECT_EQ(RelayedMessageID(relayed.data(), std::uint32_t(relayed.size())), 11);
    // With a timestamp inside the relayed message the identifier moves to 7 + 9 = 16, so 17 bytes
    // are needed and 16 give 0.
    relayed[7] = 27;
    relayed.resize(17, 0);
    relayed[16] = 128;
    EXPECT_EQ(RelayedMessageID(relayed.data(), std::uint32_t(relayed.size())), 128);
    EXPECT_EQ(RelayedMessageID(relayed.data(), 16), 0);
    EXPECT_EQ(RelayedMessageID(relayed.data(), 7), 0);
}

}  // namespace

/*
 * Checks which punch-through results a client plugin passes on, and in what form. Each test names
 * a facilitator address, has the server send a hand-built message and reads what reaches
 * clientInbox. A result from the facilitator comes out shorter, its address and guid moved from
 * the body to the sender fields.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/PunchThroughClient.h"
#include "External/netkit/Rpc.h"
#include "tests/External/netkit/PeerFixture.h"

namespace netkit::test {
namespace {

// The server plays the facilitator, or a stranger pretending to be one.
class PunchThroughClientTest : public TwoPeers {
protected:
    void SetUp() override
    {
        TwoPeers::SetUp();
        client->AttachPlugin(&plugin);
        ASSERT_TRUE(ConnectClient());
    }

    // The plugin belongs to this class and is destroyed before the base's client, so it is
    // detached while both still exist.
    void TearDown() override { client->DetachPlugin(&plugin); }

    void FromServer(const BitStream& message)
    {
        ASSERT_TRUE(server->Send(message, Priority::High, Reliability::ReliableOrdered, 0, ClientAddress(), false));
        // Clearing before the steps leaves in the inbox only what these twenty steps deliver.
        clientInbox.clear();
        for (int i = 0; i < 20; ++i)
            Step();
    }

    static BitStream Succeeded(const PeerAddress& other, std::uint64_t guid)
    {
        BitStream message;
        message.Write(std::uint8_t(ID_NAT_PUNCHTHROUGH_SUCCEEDED));
        message.Write(std::uint8_t(1));
        WriteAddress(message, other);
        message.Write(std::int64_t(guid));
        return message;
    }

    PunchThroughClient plugin;
    const PeerAddress other = Loopback(4321);
};

TEST_F(PunchThroughClientTest, ResultsComeOnlyFromTheFacilitator)
{
    plugin.SetFacilitator(Loopback(1));
    FromServer(Succeeded(other, 77));
    EXPECT_FALSE(Has(clientInbox, ID_NAT_PUNCHTHROUGH_SUCCEEDED)) << "a stranger cannot send the client elsewhere";

    plugin.SetFacilitator(ServerAddress());
    FromServer(Succeeded(other, 77));
    ASSERT_EQ(clientInbox.size(), 1u);
    EXPECT_EQ(clientInbox[0].bytes, (std::vector<std::uint8_t>{ID_NAT_PUNCHTHROUGH_SUCCEEDED, 1}));
    EXPECT_EQ(clientInbox[0].from, other) << "the other side stands as the sender";
    EXPECT_EQ(clientInbox[0].guid, Guid{77});
}

TEST_F(PunchThroughClientTest, FailuresCarryTheTargetAndShortOnesAreDropped)
{
    plugin.SetFacilitator(ServerAddress());
    BitStream failed;
    failed.Write(std::uint8_t(ID_NAT_PUNCHTHROUGH_FAILED));
    failed.Write(std::int64_t(12345));
    // The lone true bit fills the top of the last byte, which gives 0x80 once the guid is taken
    // out.
    failed.Write(true);
    FromServer(failed);
    ASSERT_EQ(clientInbox.size(), 1u);
    EXPECT_EQ(clientInbox[0].bytes, (std::vector<std::uint8_t>{ID_NAT_PUNCHTHROUGH_FAILED, 0x80}));
    EXPECT_EQ(clientInbox[0].guid, Guid{12345});

    // Ends before the address and guid, so it is dropped even though the facilitator sent it.
    BitStream cut;
    cut.Write(std::uint8_t(ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    cut.Write(std::uint8_t(1));
    FromServer(cut);
    EXPECT_TRUE(clientInbox.empty());
}

}  // namespace
}  // namespace netkit::test

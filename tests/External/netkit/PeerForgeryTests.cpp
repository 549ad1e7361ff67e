// Datagrams forged from a connected peer's address over a plain connection,
// by someone who does not see the wire: they may not drop, replace or
// stall the peer's own messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "tests/External/netkit/DataWire.h"
#include "tests/External/netkit/PeerFixture.h"

namespace netkit::test {
namespace {

constexpr std::uint8_t kUserId = 200;

class PeerForgery : public TwoPeers {
protected:
    std::unique_ptr<Forwarder> forwarder;

    // Connects the client through a fresh forwarder.
    void ConnectThroughForwarder()
    {
        betweenPumps = nullptr;
        forwarder = std::make_unique<Forwarder>(ServerAddress());
        betweenPumps = [this] { forwarder->Pass(); };
        serverInbox.clear();
        clientInbox.clear();
        ASSERT_TRUE(ConnectClient(nullptr, 0, forwarder->Port()));
        ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, ID_NEW_INCOMING_CONNECTION); }));
    }

    void TearDown() override { betweenPumps = nullptr; }

    PeerAddress ServerSeen() const { return Loopback(forwarder->Port()); }
    PeerAddress ClientSeen() const { return forwarder->AddressSeenByServer(); }

    // The reliable numbers on the wire one way, in the order first seen.
    std::vector<std::uint32_t> NumbersSent(bool toServer) const
    {
        std::vector<std::uint32_t> numbers;
        for (const Captured& datagram : forwarder->captured)
            if (const auto read = ReadData(datagram.bytes); read && datagram.toServer == toServer)
                for (std::uint32_t number : read->numbers)
                    if (std::find(numbers.begin(), numbers.end(), number) == numbers.end())
                        numbers.push_back(number);
        return numbers;
    }

    static std::vector<std::uint8_t> UserMessages(const std::vector<Received>& inbox)
    {
        std::vector<std::uint8_t> indexes;
        for (const Received& packet : inbox)
            if (packet.id() == kUserId && packet.bytes.size() == 2)
                indexes.push_back(packet.bytes[1]);
        return indexes;
    }

    static void SendIndexed(Peer& peer, const PeerAddress& to, std::uint8_t first, std::uint8_t count)
    {
        for (std::uint8_t index = first; index < first + count; ++index) {
            const std::uint8_t message[] = {kUserId, index};
            ASSERT_TRUE(peer.Send(message, sizeof message, Priority::High, Reliability::ReliableOrdered, 0, to, false));
        }
    }
};

std::vector<std::uint8_t> Indexes(std::uint8_t count)
{
    std::vector<std::uint8_t> indexes(count);
    for (std::uint8_t i = 0; i < count; ++i)
        indexes[i] = i;
    return indexes;
}

TEST_F(PeerForgery, EachConnectionNumbersItsMessagesFromItsOwnStart)
{
    std::vector<std::uint32_t> clientFirst, serverFirst;
    for (int connection = 0; connection < 2; ++connection) {
        ConnectThroughForwarder();
        SendIndexed(*client, ServerSeen(), 0, 1);
        SendIndexed(*server, ClientSeen(), 0, 1);
        ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, kUserId) && Has(clientInbox, kUserId); }, 50));
        ASSERT_EQ(NumbersSent(true).size(), 1u);
        ASSERT_EQ(NumbersSent(false).size(), 1u);
        clientFirst.push_back(NumbersSent(true)[0]);
        serverFirst.push_back(NumbersSent(false)[0]);
        client->CloseConnection(ServerSeen(), false, 0, Priority::Low);
        server->CloseConnection(ClientSeen(), false, 0, Priority::Low);
    }
    EXPECT_NE(clientFirst[0], clientFirst[1]);
    EXPECT_NE(serverFirst[0], serverFirst[1]);
}

// The wire loses five messages from the server; before they are sent again,
// acknowledgements naming numbers the server never sent arrive from the
// client's address. Taken, they would drop the five for good.
TEST_F(PeerForgery, AcknowledgementOfANumberNeverSentIsMalformedAndDropsNothing)
{
    ConnectThroughForwarder();
    forwarder->dropToClient = true;
    SendIndexed(*server, ClientSeen(), 0, 5);
    StepUntil([] { return false; }, 3);
    const std::vector<std::uint32_t> lost = NumbersSent(false);
    ASSERT_EQ(lost.size(), 5u);
    const std::uint32_t oldest = lost.front(), newest = lost.back();

    const std::uint64_t malformedBefore = server->GetDatagramCounters().malformed;
    // A base past the newest number; then the oldest as base, with a mask
    // naming the four others and numbers past them.
    forwarder->Forge(DataDatagram(AckHeader(newest + 100, {})));
    forwarder->Forge(DataDatagram(AckHeader(oldest, {0xFF, 0xFF})));
    StepUntil([] { return false; }, 3);
    EXPECT_EQ(server->GetDatagramCounters().malformed - malformedBefore, 2u);

    forwarder->dropToClient = false;
    ASSERT_TRUE(StepUntil([&] { return UserMessages(clientInbox).size() >= 5; }, 300));
    StepUntil([] { return false; }, 10);
    EXPECT_EQ(UserMessages(clientInbox), Indexes(5));
    EXPECT_TRUE(client->IsConnected(ServerSeen()));
}

// Reliable messages numbered 0 to 2047 from the client's address, behind an
// acknowledgement header the server takes: none is handed up as the
// client's, and the client's own all arrive.
TEST_F(PeerForgery, ReliableMessagesWithGuessedNumbersAreNotHandedUp)
{
    ConnectThroughForwarder();
    SendIndexed(*client, ServerSeen(), 0, 1);
    ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, kUserId); }, 50));
    const auto genuine = std::find_if(forwarder->captured.rbegin(), forwarder->captured.rend(),
                                      [](const Captured& datagram) { return datagram.toServer && ReadData(datagram.bytes); });
    ASSERT_NE(genuine, forwarder->captured.rend());
    const ReadDatagram header = *ReadData(genuine->bytes);

    for (std::uint32_t number = 0; number < 2048; ++number) {
        forwarder->Forge(DataDatagram(
            Body({.number = number, .payload = {kUserId, 0xEE}, .ackBase = header.ackBase, .ackMask = header.ackMask})));
        if (number % 64 == 63)
            Step();
    }
    SendIndexed(*client, ServerSeen(), 1, 8);
    ASSERT_TRUE(StepUntil([&] { return UserMessages(serverInbox).size() >= 9; }, 300));
    StepUntil([] { return false; }, 10);
    EXPECT_EQ(UserMessages(serverInbox), Indexes(9));
    EXPECT_TRUE(server->IsConnected(ClientSeen()));
}

}  // namespace
}  // namespace netkit::test

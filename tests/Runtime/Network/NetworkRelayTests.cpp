#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "External/netkit/Rpc.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "tests/Runtime/Network/RelayProxyStandIn.h"
#include "tests/Runtime/Network/ScriptedPeers.h"

namespace {

// The port is narrowed to 16 bits, so only values from 0 to 65535 come through unchanged.
netkit::PeerAddress Loopback(int port)
{
    return netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(port));
}

// A server and a client that meet through the relay proxy's stand-in, which
// runs on the same virtual clock and loses datagrams like the peers.
class NetworkRelayTest : public ScriptedPeersTest
{
protected:
    void SetUp() override
    {
        ScriptedPeersTest::SetUp();
        relay = std::make_unique<RelayProxyStandIn>([this] { return now; }, GetParam());
        beforeStep = [this] { relay->Step(); };
        // The relay's lines are verbose ones.
        server->SetDebugLevel(2);
        client->SetDebugLevel(2);
        Use(*server);
        Add(MakeGameObject(), Script("NetworkEventLog"));
    }

    void TearDown() override
    {
        // The hook steps the relay through this pointer, so it has to go before the relay does.
        beforeStep = nullptr;
        relay.reset();
        ScriptedPeersTest::TearDown();
    }

    void StartRelayedServer()
    {
        // The route has to be set before the server starts, because the server asks the proxy for
        // a port as part of starting. The event's argument tells the outcome: -2 when the proxy
        // gave a port, -1 when it had none.
        relay->Route(*server);
        StartServer();
        ASSERT_TRUE(SawEventually("OnServerInitialized(-2)"));
    }

    std::unique_ptr<RelayProxyStandIn> relay;
};

TEST_P(NetworkRelayTest, ServerLearnsWhetherTheProxyHasAPort)
{
    // With port 0 the proxy has nothing to offer. The server still starts, but reports -1 and logs
    // why.
    relay->proxy.SetRelayedPort(0);
    relay->Route(*server);
    StartServer();
    EXPECT_TRUE(SawEventually("OnServerInitialized(-1)"));
    EXPECT_TRUE(log.Contains("Failed to initialize relay service from proxy server. No available ports reported."));

    relay->proxy.SetRelayedPort(41234);
    Use(*server);
    // The first run is ended before the same server starts again, and the events seen so far are
    // dropped so that the wait cannot be met by an old one.
    server->Disconnect(200, true);
    Forget();
    StartRelayedServer();
    EXPECT_TRUE(log.Contains("Successfully initialized relay service from proxy server. Using port 41234."));
    // Asked for -2, the server describes itself as seen through the proxy: the proxy's IP, the
    // relayed port and the proxy's GUID.
    EXPECT_EQ(server->GetIPAddress(-2), "127.0.0.1");
    EXPECT_EQ(server->GetPort(-2), 41234);
    EXPECT_EQ(server->GetGUID(-2), server->GetPeer().GetGuidOfAddress(relay->Address()).ToString());
    // Two unknown GUIDs would also compare equal above, so this makes sure that a real one was
    // found.
    EXPECT_NE(server->GetGUID(-2), "0");
}

TEST_P(NetworkRelayTest, RelayedClientTradesRPCsAndLeaves)
{
    StartRelayedServer();
    relay->Route(*client);
    ASSERT_TRUE(Connect(*client));
    // The server registers the client under the client's own address and not the proxy's, although
    // the traffic arrives from the proxy.
    const netkit::PeerAddress clientAddress = Loopback(client->GetInternalPort());
    EXPECT_TRUE(log.Contains("Registering new proxied client " + clientAddress.ToString()));
    EXPECT_EQ(client->GetPlayerID(), 1);
    NetworkView& onServer = MakeView(*server);
    NetworkView& onClient = MakeView(*client);

    Use(*client);
    // Sent with 0, the call lands on the server's view and names sender 1. Sent back with 1, the
    // player's number, it lands on the client's view and names sender 0.
    client->SendRPC(onClient, "Score", 0, Arguments({Box(5)}));
    EXPECT_TRUE(SawEventually("Score(5,sender 1,view 7)" + At(onServer)));
    Use(*server);
    server->SendRPC(onServer, "Score", 1, Arguments({Box(6)}));
    EXPECT_TRUE(SawEventually("Score(6,sender 0,view 7)" + At(onClient)));

    Use(*client);
    client->Disconnect(200, true);
    EXPECT_TRUE(SawEventually("OnPlayerDisconnected(1)"));
    EXPECT_TRUE(log.Contains("A proxied client has disconnected from this server. Player ID 1, IP " +
                             clientAddress.ToString()));
    // The address must be released as well, or a later client at the same address would be taken
    // for this player.
    EXPECT_EQ(server->GetPlayerFromAddress(clientAddress), -1);
}

TEST_P(NetworkRelayTest, WrongProxyPasswordFailsTheConnection)
{
    relay->proxy.SetPassword("secret");
    // No server is started here, since the proxy refuses the client by itself. Connect still
    // returns 0, because the refusal arrives only later, as an event.
    relay->Route(*client, "guess");
    Use(*client);
    ASSERT_EQ(client->Connect("127.0.0.1", 50000, 0, ""), 0);
    EXPECT_TRUE(SawEventually("OnFailedToConnect(23)"));
    EXPECT_TRUE(log.Contains("The proxy server is using a password and has refused our connection because we did not "
                             "set it correctly."));
}

// A relayed message names its sender, so only the proxy may send one.
TEST_P(NetworkRelayTest, RelayedMessageFromAnotherPeerIsRefused)
{
    StartRelayedServer();
    // The client is not routed through the relay, so the server knows it as an ordinary direct
    // peer.
    ASSERT_TRUE(Connect(*client));
    const netkit::PeerAddress forged = Loopback(4321);
    netkit::BitStream message;
    // The message has the form the proxy would use: the relay number, the address of the claimed
    // sender, then the relayed message itself. Only the peer that delivers it is wrong, so the
    // refusal must rest on that.
    message.Write(std::uint8_t(135));
    netkit::WriteAddress(message, forged);
    message.Write(std::uint8_t(131));
    message.Write(std::int32_t(2));
    message.Write(std::int32_t(1));
    ASSERT_TRUE(client->GetPeer().Send(message, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                       Loopback(server->GetInternalPort()), false));
    const std::string refusal = "Unhandled message 135 from " + Loopback(client->GetInternalPort()).ToString();
    EXPECT_TRUE(StepUntil([&] { return log.Contains(refusal); }));
    EXPECT_EQ(server->GetPlayerFromAddress(forged), -1);
    // The forged message must not have put its sender in the proxy's place either.
    EXPECT_EQ(server->GetProxyAddress(), relay->Address());
}

TEST_P(NetworkRelayTest, LosingTheProxyDisconnectsARelayedClient)
{
    StartRelayedServer();
    relay->Route(*client);
    ASSERT_TRUE(Connect(*client));
    // The hook is cleared before the relay it steps is destroyed. The reset in TearDown then finds
    // an empty pointer and does nothing.
    beforeStep = nullptr;
    relay.reset();
    EXPECT_TRUE(SawEventually("OnDisconnectedFromServer(19)"));
    EXPECT_TRUE(Logged("Lost connection to proxy server at 127.0.0.1:"));
}

// What the proxy sends is read no further than it goes.
TEST_P(NetworkRelayTest, ShortOrStrangeRelayedMessagesAreDropped)
{
    StartRelayedServer();
    const netkit::PeerAddress proxy = relay->Address();
    const std::string client = Loopback(4321).ToString();
    // The cases fail at different depths: no sender address, a cut address, an unknown inner
    // number, an initialization that is too short, a malformed RPC and a port report without a
    // usable port. Where the address can be read, the log names that sender instead of the proxy.
    const struct {
        std::vector<std::uint8_t> bytes;
        std::string logged;
    } cases[] = {
        {{135}, "A relayed message from " + proxy.ToString() + " could not be read and was ignored."},
        {{135, 0x80, 0xFF, 0xFF}, "A relayed message from " + proxy.ToString() + " could not be read and was ignored."},
        {{135, 0x80, 0xFF, 0xFF, 0xFE, 0x10, 0xE1, 99}, "Unhandled relayed message 99 from " + client},
        {{135, 0x80, 0xFF, 0xFF, 0xFE, 0x10, 0xE1, 131, 0, 0, 0, 2},
         "A relayed client initialization from " + client + " could not be read and was ignored."},
        {{135, 0x80, 0xFF, 0xFF, 0xFE, 0x10, 0xE1, 11, 3}, "Error receiving proxy RPC: Malformed RPC packet"},
        {{136, 0, 0, 0, 2}, "Failed to initialize relay service from proxy server. No available ports reported."},
    };
    for (const auto& c : cases) {
        netkit::Packet packet;
        packet.bytes = c.bytes;
        // The packets carry the proxy's address because those of any other peer are refused before
        // their content is read.
        packet.systemAddress = proxy;
        Use(*server);
        server->ProcessPacket(packet);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    }
    EXPECT_EQ(server->GetPlayerFromAddress(Loopback(4321)), -1);
}

INSTANTIATE_TEST_SUITE_P(Loss, NetworkRelayTest, testing::Values(0.0, 0.1));

}  // namespace

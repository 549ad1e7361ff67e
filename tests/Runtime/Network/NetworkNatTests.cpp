/*
 * Tests how two NetworkManager peers meet through a NAT facilitator that runs inside the test
 * process. The fixture starts the facilitator, gives its address to both peers and hangs it on
 * beforeStep, so that each step of the scripted peers also advances the facilitator on the same
 * clock. A test then starts a server, lets the client connect to the server's GUID and steps until
 * a log line, an event or the peers' own state shows the outcome. Facilitator failures, a restart,
 * a redirection and a real address translator are covered as well, and the whole suite runs both
 * with and without lost datagrams.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "External/netkit/Guid.h"
#include "External/netkit/Packet.h"
#include "External/netkit/Peer.h"
#include "Runtime/Network/NetworkManager.h"
#include "tests/Runtime/Network/ScriptedPeers.h"
#include "tests/Runtime/Network/TranslatedNetwork.h"
#include "tools/fakeservices/FakeNatFacilitator.h"

namespace {

// The port is narrowed to 16 bits, so only values from 0 to 65535 come through unchanged.
netkit::PeerAddress Loopback(int port)
{
    return netkit::PeerAddress::FromOctets(127, 0, 0, 1, std::uint16_t(port));
}

// A server and a client that meet through the NAT facilitator's stand-in,
// which runs on the same virtual clock and loses datagrams like the peers.
class NetworkNatTest : public ScriptedPeersTest
{
protected:
    // The order matters: the base class comes first because it provides the two peers used below.
    // The facilitator is started on port 0, which leaves the choice of a free port to the system,
    // so its address can be handed to the peers only after Start.
    void SetUp() override
    {
        ScriptedPeersTest::SetUp();
        facilitator = std::make_unique<quorva::fakeservices::FakeNatFacilitator>(
            netkit::Peer::Create({true, [this] { return now; }}));
        ASSERT_TRUE(facilitator->Start(0));
        facilitator->GetPeer().SetFaultInjection({41, GetParam()});
        // This hook is what drives the facilitator. Without it the facilitator would take in no
        // datagrams and answer none, and each wait for a punch-through would run out.
        beforeStep = [this] {
            facilitator->GetPeer().Pump();
            facilitator->Update();
        };
        for (NetworkManager* peer : {server, client})
            peer->SetFacilitatorAddress(Facilitator());
        Use(*client);
        Add(MakeGameObject(), Script("NetworkEventLog"));
    }

    void TearDown() override
    {
        // The hook reaches through the facilitator pointer, so it goes first. A step taken after
        // the reset would otherwise call into a null pointer.
        beforeStep = nullptr;
        facilitator.reset();
        ScriptedPeersTest::TearDown();
    }

    // The port is read anew on each call, so the result is right only while the facilitator is
    // started.
    netkit::PeerAddress Facilitator() const { return Loopback(facilitator->Port()); }

    // A server known to the facilitator.
    void StartNatServer()
    {
        // Waiting for the log line is part of the setup: the facilitator can bring a client to
        // this server's GUID only once the server has connected to it. An ASSERT that fails in
        // here leaves this helper but not the calling test, which goes on with the failure
        // recorded.
        Use(*server);
        ASSERT_EQ(server->InitializeServer(4, 0, true), 0);
        ASSERT_TRUE(StepUntil([&] { return Logged("Connected to facilitator at " + Facilitator().ToString()); }));
    }

    netkit::Guid ServerGuid() const { return *netkit::Guid::Parse(server->GetOwnGUID()); }

    std::unique_ptr<quorva::fakeservices::FakeNatFacilitator> facilitator;
};

TEST_P(NetworkNatTest, UseNatAttachesThePlugInWhileTrue)
{
    client->SetUseNat(true);
    client->SetUseNat(true);
    EXPECT_TRUE(client->GetPunchThroughClient().IsAttached());
    client->SetUseNat(false);
    EXPECT_FALSE(client->GetPunchThroughClient().IsAttached()) << "attached once, so one detach is enough";
}

// Without the plug-in nothing vouches that a result came from the facilitator.
TEST_P(NetworkNatTest, ResultsWithoutUseNatAreUnhandled)
{
    netkit::Packet result;
    // The first byte of a packet is its message number, which is why the expected log line names
    // 74. The packet is handed straight to ProcessPacket, so no facilitator takes part.
    result.bytes = {74, 1};
    result.systemAddress = Loopback(4321);
    Use(*client);
    client->ProcessPacket(result);
    EXPECT_TRUE(log.Contains("Unhandled message 74 from 127.0.0.1:4321"));
    EXPECT_FALSE(client->GetPeer().IsActive()) << "no connection was started";
}

TEST_P(NetworkNatTest, ClientReachesTheServerByItsGuid)
{
    StartNatServer();
    Use(*client);
    // A result of 0 says only that the attempt was started. The outcome comes in later steps,
    // which is why the test waits below.
    ASSERT_EQ(client->ConnectToGuid(ServerGuid(), 0, ""), 0);
    const std::string at = Facilitator().ToString();
    EXPECT_TRUE(Logged("Sent connect request to facilitator at " + at + "\n"));
    // Nothing translates addresses on the loopback, so the server sees the client at the very port
    // the client opened.
    const netkit::PeerAddress own = Loopback(client->GetInternalPort());
    // Both sides are awaited because they learn of the connection at different moments. The client
    // may already count itself connected while the server has yet to enter it as player 1, and the
    // lines checked below come from both.
    ASSERT_TRUE(StepUntil([&] { return client->IsClient() && server->GetPlayerFromAddress(own) == 1; }));
    EXPECT_TRUE(Logged("Doing NAT punch through to " + ServerGuid().ToString() + " using " + at + "\n"));
    EXPECT_TRUE(Logged("Successfully performed NAT punchthrough to " +
                       Loopback(server->GetInternalPort()).ToString() + "\n"));
    EXPECT_TRUE(Logged("Successfully accepted NAT punchthrough connection from " + own.ToString() + "\n"));
    EXPECT_FALSE(Logged("Received pong")) << "the probes' answers are the plug-in's";
}

TEST_P(NetworkNatTest, FacilitatorFailuresReachTheClient)
{
    // No peer here has this GUID. In the first case that alone makes the request fail; in the
    // others the facilitator is told beforehand how to fail it.
    const netkit::Guid absent{12345};
    // One way for a request to fail. The arrange step runs right before the connect, so the
    // failure it sets up is used by that case's own request.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        std::string text;
        const char* event;  // null: none
    };
    const Case cases[] = {
        {"target not at the facilitator", [] {},
         "NAT target 12345 not connected to NAT facilitator " + Facilitator().ToString() + "\n",
         "OnFailedToConnect(69)"},
        {"target lost", [this] { facilitator->LoseTargetOnNextRequest(); }, "Connection to target 12345 lost\n",
         "OnFailedToConnect(71)"},
        {"started here", [this] { facilitator->FailNextRequest(true); },
         "Initiating NAT punchthrough attempt to target 12345 failed\n", "OnFailedToConnect(73)"},
        {"started there", [this] { facilitator->FailNextRequest(false); },
         "Receiving NAT punchthrough attempt from target 12345 failed\n", nullptr},
    };
    for (const Case& c : cases) {
        Forget();
        // All cases share one log, so the search starts at the lines of this case.
        const std::size_t from = log.Count();
        c.arrange();
        Use(*client);
        ASSERT_EQ(client->ConnectToGuid(absent, 0, ""), 0) << c.name;
        EXPECT_TRUE(StepUntil([&] { return Logged(c.text, from); })) << c.name;
        // The event need not come in the same step as the log line. The case without an event
        // needs the extra steps too, since an unwanted event could still arrive after the line.
        Settle();
        if (c.event != nullptr)
            EXPECT_TRUE(Saw(c.event)) << c.name;
        else
            EXPECT_FALSE(Saw("OnFailedToConnect")) << c.name;
    }
}

TEST_P(NetworkNatTest, ServerReconnectsWhenTheFacilitatorRestarts)
{
    StartNatServer();
    // The server keeps the facilitator's address, so the restart has to take the same port again
    // for the reconnect to find it.
    const std::uint16_t port = facilitator->Port();
    facilitator->Stop();
    ASSERT_TRUE(facilitator->Start(port));
    // No step runs between the stop and this count, so the server cannot have noticed the loss yet
    // and both lines must come after it.
    const std::size_t from = log.Count();
    EXPECT_TRUE(StepUntil([&] { return Logged("Connection lost to NAT facilitator, reconnecting.\n", from); }));
    EXPECT_TRUE(StepUntil([&] { return Logged("Connected to facilitator at " + Facilitator().ToString(), from); }));
}

TEST_P(NetworkNatTest, RedirectionMovesAConnectedPeerToTheNewFacilitator)
{
    StartNatServer();
    quorva::fakeservices::FakeNatFacilitator next(netkit::Peer::Create({true, [this] { return now; }}));
    ASSERT_TRUE(next.Start(0));
    // The previous hook is copied into the new one before the assignment replaces it, so both
    // facilitators keep running. The old one must stay alive for the test to show that its notices
    // are ignored.
    beforeStep = [this, &next, first = beforeStep] {
        first();
        next.GetPeer().Pump();
        next.Update();
    };
    const netkit::PeerAddress previous = Facilitator();
    const netkit::PeerAddress moved = Loopback(next.Port());
    const std::size_t from = log.Count();
    Use(*server);
    server->ChangeFacilitator(moved);
    EXPECT_TRUE(StepUntil([&] { return Logged("Connected to facilitator at " + moved.ToString(), from); }));
    Settle();
    EXPECT_FALSE(Logged("Connection lost to NAT facilitator", from)) << "the previous one's notices are ignored";

    Use(*client);
    client->ChangeFacilitator(previous);
    Settle();
    EXPECT_FALSE(Logged("Connected to facilitator at " + previous.ToString(), from)) << "the client was not connected";
    EXPECT_EQ(client->GetFacilitatorAddress(), previous);
    // The hook refers to a facilitator that is local to this test, so it must be gone before that
    // object is.
    beforeStep = nullptr;
}

// The client behind a translating router, the server and the facilitator
// outside it: the client only reaches the server through the path the
// facilitator has both sides open.
TEST_P(NetworkNatTest, PunchThroughFromBehindAnAddressTranslator)
{
    TranslatedNetwork network;
    ASSERT_TRUE(network.Error().empty()) << network.Error();
    quorva::fakeservices::FakeNatFacilitator outside(netkit::Peer::Create({true, [this] { return now; }}));
    {
        // The translated network is entered for this block alone. The facilitator is started
        // inside it, while the stepping later happens outside, so what matters is where a peer is
        // when it starts. False stands for the outer side, true for the client's side.
        const TranslatedNetwork::Entered entered(network, false);
        ASSERT_TRUE(outside.Start(0));
    }
    outside.GetPeer().SetFaultInjection({43, GetParam()});
    // This replaces the fixture's hook instead of wrapping it, so the loopback facilitator stands
    // still during this test.
    beforeStep = [this, &outside] {
        outside.GetPeer().Pump();
        outside.Update();
    };
    const netkit::PeerAddress facilitatorOutside = netkit::PeerAddress::FromOctets(10, 145, 2, 2, outside.Port());
    // SetUp pointed both peers at the loopback facilitator, so they are redirected before either
    // of them starts.
    for (NetworkManager* peer : {server, client})
        peer->SetFacilitatorAddress(facilitatorOutside);
    {
        const TranslatedNetwork::Entered entered(network, false);
        Use(*server);
        ASSERT_EQ(server->InitializeServer(4, 0, true), 0);
    }
    ASSERT_TRUE(StepUntil([&] { return Logged("Connected to facilitator at " + facilitatorOutside.ToString()); }));
    {
        const TranslatedNetwork::Entered entered(network, true);
        Use(*client);
        ASSERT_EQ(client->ConnectToGuid(ServerGuid(), 0, ""), 0);
    }
    // The player's address on the server is awaited too, as the next check reads it and it stays
    // unassigned until the server has accepted the client.
    ASSERT_TRUE(StepUntil([&] { return client->IsClient() && !server->GetAddressFromPlayer(1).IsUnassigned(); }));
    // The port is left out of the comparison because the translator picks it. The accepted line
    // below stops at the colon for the same reason.
    EXPECT_EQ(server->GetAddressFromPlayer(1).ToString(false), "10.145.2.1") << "the client as the translator shows it";
    // The server is not behind the translator, so the port it opened is also the one the client
    // reaches.
    const netkit::PeerAddress serverOutside = netkit::PeerAddress::FromOctets(10, 145, 2, 2, server->GetInternalPort());
    EXPECT_TRUE(Logged("Successfully performed NAT punchthrough to " + serverOutside.ToString() + "\n"));
    EXPECT_TRUE(Logged("Successfully accepted NAT punchthrough connection from 10.145.2.1:"));
    beforeStep = nullptr;
}

// Each test runs twice, once with no loss and once with a loss rate of 0.1, about one datagram in
// ten.
INSTANTIATE_TEST_SUITE_P(Loss, NetworkNatTest, testing::Values(0.0, 0.1));

}  // namespace

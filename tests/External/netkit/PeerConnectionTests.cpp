/*
 * Tests two peers talking over loopback UDP on a clock the fixture owns, so timeouts of seconds
 * pass in a few loop turns. Pumping a peer handles its traffic and timers, and the packets it
 * reports are drained into clientInbox and serverInbox, where the tests look for an ID. Where a
 * Forwarder is used, the client connects to its port, and the betweenPumps hook makes it pass
 * datagrams on while it keeps copies and can inject forged ones.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>

#include "External/netkit/PacketIds.h"
#include "tests/External/netkit/PeerFixture.h"

namespace netkit::test {
namespace {

using PeerConnection = TwoPeers;

TEST_F(PeerConnection, AcceptedClientAndNewIncomingConnectionExchangeGuids)
{
    EXPECT_EQ(client->GetLastPing(ServerAddress()), -1);
    ASSERT_TRUE(ConnectClient());
    ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, ID_NEW_INCOMING_CONNECTION); }));

    // Asked about the unassigned address, a peer answers with its own guid; asked about a
    // connected address, with that of the peer there.
    const Guid serverGuid = server->GetGuidOfAddress(PeerAddress::Unassigned());
    const Guid clientGuid = client->GetGuidOfAddress(PeerAddress::Unassigned());
    EXPECT_NE(serverGuid, clientGuid);
    EXPECT_EQ(client->GetGuidOfAddress(ServerAddress()), serverGuid);
    EXPECT_EQ(server->GetGuidOfAddress(ClientAddress()), clientGuid);
    EXPECT_EQ(clientInbox.front().guid, serverGuid);
    EXPECT_EQ(clientInbox.front().from, ServerAddress());

    EXPECT_TRUE(client->IsConnected(ServerAddress()));
    EXPECT_TRUE(server->IsConnected(ClientAddress()));
    EXPECT_EQ(server->NumberOfConnections(), 1);
    EXPECT_GE(client->GetLastPing(ServerAddress()), 0);
    EXPECT_GE(server->GetLastPing(ClientAddress()), 0);
    EXPECT_EQ(client->GetExternalAddress().port, ClientAddress().port);
}

TEST_F(PeerConnection, RefusedAttemptsReportTheirReason)
{
    struct Case {
        const char* name;
        std::function<void(Peer& server, Peer& client)> arrange;
        const char* password;
        std::uint8_t expected;
    };
    // Passwords must match both ways: a missing one, or one given to a server that has none, is
    // refused like a wrong one. Security set on the client alone is reported as a mismatch, with
    // no fallback to a plain connection.
    const Case cases[] = {
        {"wrong password", [](Peer& s, Peer&) { s.SetIncomingPassword("right", 5); }, "wrong", ID_INVALID_PASSWORD},
        {"password missing", [](Peer& s, Peer&) { s.SetIncomingPassword("right", 5); }, nullptr, ID_INVALID_PASSWORD},
        {"password where none is set", [](Peer&, Peer&) {}, "extra", ID_INVALID_PASSWORD},
        {"incoming limit reached", [](Peer& s, Peer&) { s.SetMaximumIncomingConnections(0); }, nullptr, ID_NO_FREE_INCOMING_CONNECTIONS},
        {"banned address", [](Peer& s, Peer&) { s.AddToBanList("127.0.0.1"); }, nullptr, ID_CONNECTION_BANNED},
        {"secured client, plain server", [](Peer&, Peer& c) { c.InitializeSecurity(); }, nullptr, ID_SECURITY_MISMATCH},
    };
    for (const Case& c : cases) {
        // Both peers live through all the cases, so what an earlier case arranged is undone first:
        // a ban or a limit of 0 left behind would otherwise decide the next answer.
        server->SetIncomingPassword(nullptr, 0);
        server->SetMaximumIncomingConnections(4);
        server->ClearBanList();
        client->DisableSecurity();
        clientInbox.clear();
        serverInbox.clear();
        c.arrange(*server, *client);
        EXPECT_FALSE(ConnectClient(c.password, c.password ? int(std::strlen(c.password)) : 0)) << c.name;
        ASSERT_FALSE(clientInbox.empty()) << c.name;
        EXPECT_EQ(clientInbox.back().id(), c.expected) << c.name;
        EXPECT_EQ(clientInbox.back().from, ServerAddress()) << c.name;
        // Lets more time pass, so that a late acceptance would show in the checks that follow.
        Step(600);
        EXPECT_FALSE(Has(serverInbox, ID_NEW_INCOMING_CONNECTION)) << c.name;
        EXPECT_EQ(server->NumberOfConnections(), 0) << c.name;
        EXPECT_FALSE(client->IsConnected(ServerAddress(), true)) << c.name;
    }
}

TEST_F(PeerConnection, RightPasswordIsAccepted)
{
    server->SetIncomingPassword("sesame", 6);
    char buffer[16];
    // Works in both directions: the room in the buffer on entry, the password's length on return,
    // here 6.
    int length = sizeof buffer;
    server->GetIncomingPassword(buffer, &length);
    EXPECT_EQ(std::string(buffer, std::size_t(length)), "sesame");
    EXPECT_TRUE(ConnectClient("sesame", 6));
}

TEST_F(PeerConnection, SecondConnectToAConnectedAddressReportsAlreadyConnected)
{
    ASSERT_TRUE(ConnectClient());
    clientInbox.clear();
    // Connect still returns true: its result says that the request was taken, and the outcome
    // comes as a packet. The existing connection stays up.
    EXPECT_TRUE(client->Connect("127.0.0.1", ServerAddress().port, nullptr, 0, 12, 500));
    Step();
    ASSERT_EQ(clientInbox.size(), 1u);
    EXPECT_EQ(clientInbox[0].id(), ID_ALREADY_CONNECTED);
    EXPECT_TRUE(client->IsConnected(ServerAddress()));
}

TEST_F(PeerConnection, NoListenerFailsAfterEveryAttempt)
{
    UdpSocket silent;  // bound, so the port stays ours, and never answers
    ASSERT_TRUE(silent.Open(0));
    const std::int64_t start = now;
    ASSERT_TRUE(client->Connect("localhost", silent.LocalPort(), nullptr, 0, 12, 500));
    // With the second argument true, an attempt still under way counts as connected.
    EXPECT_TRUE(client->IsConnected(Loopback(silent.LocalPort()), true));
    ASSERT_TRUE(StepUntil([&] { return Has(clientInbox, ID_CONNECTION_ATTEMPT_FAILED); }, 1000, 100));
    // Twelve attempts with a wait of 500 ms after each make 6000 ms, the wait after the last
    // included. Steps of 100 ms divide that evenly, so the exact time can be demanded.
    EXPECT_EQ(now - start, 6000);

    int attempts = 0;
    std::uint8_t buffer[2048];
    PeerAddress from;
    while (silent.ReceiveFrom(buffer, sizeof buffer, from))
        ++attempts;
    EXPECT_EQ(attempts, 12);
}

TEST_F(PeerConnection, CloseWithNotificationReachesTheOtherSide)
{
    ASSERT_TRUE(ConnectClient());
    server->CloseConnection(ClientAddress(), true, 0, Priority::Low);
    ASSERT_TRUE(StepUntil([&] { return Has(clientInbox, ID_DISCONNECTION_NOTIFICATION); }, 100));
    EXPECT_EQ(clientInbox.back().from, ServerAddress());
    EXPECT_TRUE(StepUntil([&] { return server->NumberOfConnections() == 0 && !server->IsConnected(ClientAddress(), true, true); }, 100));
    EXPECT_FALSE(client->IsConnected(ServerAddress(), true, true));
}

TEST_F(PeerConnection, ShutdownClosesEveryConnectionAndDropsWaitingPackets)
{
    ASSERT_TRUE(ConnectClient());
    const std::uint8_t message[] = {200, 1};
    ASSERT_TRUE(server->Send(message, sizeof message, Priority::High, Reliability::ReliableOrdered, 0, ClientAddress(), false));
    // Pumped by hand, because draining the client as well would move the packet into clientInbox
    // and leave nothing for Shutdown to drop.
    server->Pump();
    client->Pump();  // the message now waits in the client's queue
    client->Shutdown(0, 0, Priority::Low);
    EXPECT_FALSE(client->IsActive());
    EXPECT_EQ(client->Receive(), nullptr);
    EXPECT_EQ(client->NumberOfConnections(), 0);
    // The client is already inactive by now, so the notification must have left during Shutdown.
    ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, ID_DISCONNECTION_NOTIFICATION); }, 100));
    EXPECT_EQ(server->NumberOfConnections(), 0);
}

TEST_F(PeerConnection, ASideThatStopsPumpingIsLostAfterTenSeconds)
{
    ASSERT_TRUE(ConnectClient());
    const std::int64_t silentSince = now;
    for (int step = 0; step < 200 && !Has(serverInbox, ID_CONNECTION_LOST); ++step) {
        now += 100;
        server->Pump();
        Drain(*server, serverInbox);
    }
    ASSERT_TRUE(Has(serverInbox, ID_CONNECTION_LOST));
    // The client's last datagram may be a little older than silentSince, and the loss is noticed
    // in steps of 100 ms, hence one step of slack on either side of 10000.
    EXPECT_GE(now - silentSince, 9900);
    EXPECT_LE(now - silentSince, 10100);
    EXPECT_EQ(serverInbox.back().from, ClientAddress());
    EXPECT_EQ(server->NumberOfConnections(), 0);
}

TEST_F(PeerConnection, InactivePeerRefusesEveryOperation)
{
    auto idle = Peer::Create({true, [this] { return now; }});
    const std::uint8_t message[] = {200};
    EXPECT_FALSE(idle->IsActive());
    EXPECT_FALSE(idle->Connect("127.0.0.1", ServerAddress().port, nullptr, 0, 12, 500));
    EXPECT_FALSE(idle->Send(message, 1, Priority::High, Reliability::ReliableOrdered, 0, ServerAddress(), false));
    EXPECT_FALSE(idle->Ping("127.0.0.1", ServerAddress().port, false));
    EXPECT_EQ(idle->Receive(), nullptr);
    idle->Pump();
    EXPECT_FALSE(client->Startup(2, 1, 0, 0)) << "already running";
}

TEST_F(PeerConnection, UnconnectedPingIsAnsweredWithAPong)
{
    ASSERT_TRUE(client->Ping("127.0.0.1", ServerAddress().port, false));
    ASSERT_TRUE(StepUntil([&] { return Has(clientInbox, ID_PONG); }, 20));
    EXPECT_EQ(clientInbox.back().from, ServerAddress());
    EXPECT_EQ(clientInbox.back().guid, server->GetGuidOfAddress(PeerAddress::Unassigned()));
    EXPECT_EQ(clientInbox.back().bytes.size(), 9u);

    // Asked only if accepting, a full server stays silent.
    server->SetMaximumIncomingConnections(0);
    clientInbox.clear();
    ASSERT_TRUE(client->Ping("127.0.0.1", ServerAddress().port, true));
    // A condition that is never true makes StepUntil run all 20 steps, giving an unwanted pong
    // time to arrive.
    StepUntil([] { return false; }, 20);
    EXPECT_TRUE(clientInbox.empty());
}

TEST_F(PeerConnection, ServerInSecurityModeSecuresAPlainClient)
{
    server->InitializeSecurity();
    Forwarder forwarder(ServerAddress());
    betweenPumps = [&] { forwarder.Pass(); };
    ASSERT_TRUE(ConnectClient(nullptr, 0, forwarder.Port()));
    ASSERT_TRUE(StepUntil([&] { return Has(serverInbox, ID_NEW_INCOMING_CONNECTION); }));

    // Every data datagram now ends in a 32-byte tag a forger cannot make.
    std::vector<std::uint8_t> forged = forwarder.captured.back().bytes;
    // 0xB0 marks a data datagram, whatever kind was captured last. Zeros pad it to at least 60
    // bytes, room for the 32-byte tag and a body before it, and the bit flipped in the last byte
    // lies inside the tag.
    forged[0] = 0xB0;
    forged.resize(std::max<std::size_t>(forged.size(), 60), 0);
    forged[forged.size() - 1] ^= 0x01;
    forwarder.Forge(forged);
    // Sent twice to show that each forgery is counted, while ID_MODIFIED_PACKET is reported only
    // once.
    forwarder.Forge(forged);
    StepUntil([] { return false; }, 5);
    EXPECT_EQ(std::count_if(serverInbox.begin(), serverInbox.end(), [](const Received& r) { return r.id() == ID_MODIFIED_PACKET; }), 1);
    EXPECT_EQ(server->GetDatagramCounters().tampered, 2u);

    // The connection carries on.
    const std::uint8_t message[] = {200, 7};
    ASSERT_TRUE(client->Send(message, sizeof message, Priority::High, Reliability::ReliableOrdered, 0, Loopback(forwarder.Port()), false));
    EXPECT_TRUE(StepUntil([&] { return Has(serverInbox, 200); }, 50));
}

TEST_F(PeerConnection, PlainConnectionDropsForgedDataWithoutTamperReport)
{
    Forwarder forwarder(ServerAddress());
    betweenPumps = [&] { forwarder.Pass(); };
    ASSERT_TRUE(ConnectClient(nullptr, 0, forwarder.Port()));
    // One byte after the kind is too short even for the acknowledgement header, which takes at
    // least 5, so it counts as malformed.
    forwarder.Forge({0xB0, 0xFF});
    StepUntil([] { return false; }, 5);
    EXPECT_FALSE(Has(serverInbox, ID_MODIFIED_PACKET));
    EXPECT_GE(server->GetDatagramCounters().malformed, 1u);
}

TEST_F(PeerConnection, PasswordNeverCrossesTheWire)
{
    const std::string password = "correct horse battery";
    server->SetIncomingPassword(password.data(), int(password.size()));
    // The plain round runs first because security, once set on the server, stays on for the rest
    // of the loop.
    for (bool secured : {false, true}) {
        if (secured)
            server->InitializeSecurity();
        Forwarder forwarder(ServerAddress());
        betweenPumps = [&] { forwarder.Pass(); };
        clientInbox.clear();
        ASSERT_TRUE(ConnectClient(password.data(), int(password.size()), forwarder.Port()));
        const std::uint8_t message[] = {200};
        client->Send(message, 1, Priority::High, Reliability::ReliableOrdered, 0, Loopback(forwarder.Port()), false);
        StepUntil([] { return false; }, 20);
        // Guards against an empty capture, for which the search below would pass without having
        // looked at anything.
        ASSERT_GT(forwarder.captured.size(), 5u);
        for (const Captured& datagram : forwarder.captured)
            EXPECT_EQ(std::search(datagram.bytes.begin(), datagram.bytes.end(), password.begin(), password.end()), datagram.bytes.end());
        // Both ends are closed without a notification, each under the address it knows the other
        // by, so the next round starts unconnected.
        client->CloseConnection(Loopback(forwarder.Port()), false, 0, Priority::Low);
        server->CloseConnection(forwarder.AddressSeenByServer(), false, 0, Priority::Low);
        // The hook refers to this round's forwarder, which is destroyed at the end of the loop
        // body, so it is cleared first.
        betweenPumps = nullptr;
    }
}

TEST_F(PeerConnection, JunkDatagramsAreCountedAndChangeNothing)
{
    ASSERT_TRUE(ConnectClient());
    UdpSocket stranger;
    ASSERT_TRUE(stranger.Open(0));
    const std::vector<std::vector<std::uint8_t>> junk = {
        {0xA1},                               // short hello
        {0xA3, 1, 2, 3},                      // truncated connect request
        std::vector<std::uint8_t>(40, 0xA3),  // request with a forged cookie
        {0xA6, 0, 0, 0, 0, 0, 0, 0, 0},       // accepted, never asked for
        {0xB0, 0, 0, 0, 0, 0},                // data from an unknown source
        {0x00},
        std::vector<std::uint8_t>(1500, 0x5A),  // longer than any datagram
    };
    for (const auto& datagram : junk)
        stranger.SendTo(datagram.data(), datagram.size(), ServerAddress());
    serverInbox.clear();
    Step();
    EXPECT_TRUE(serverInbox.empty());
    const DatagramCounters counters = server->GetDatagramCounters();
    // Each of the 7 datagrams counts exactly once, in one counter or the other. The equality also
    // means that the handshake before them added to neither.
    EXPECT_EQ(counters.malformed + counters.unknownSource, junk.size());
    EXPECT_EQ(server->NumberOfConnections(), 1);
}

}  // namespace
}  // namespace netkit::test

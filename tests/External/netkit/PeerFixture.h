#pragma once
// Two manual-mode peers on 127.0.0.1 sharing one virtual clock, and a
// forwarder that sits between them to watch or forge datagrams.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"
#include "External/netkit/UdpSocket.h"

namespace netkit::test {

struct Received {
    std::vector<std::uint8_t> bytes;
    PeerAddress from;
    Guid guid;
    std::uint8_t id() const { return bytes.empty() ? 0 : bytes[0]; }
};

inline PeerAddress Loopback(std::uint16_t port) { return PeerAddress::FromOctets(127, 0, 0, 1, port); }

class TwoPeers : public ::testing::Test {
protected:
    std::int64_t now = 1'000'000;
    std::int64_t serverClockAhead = 0;
    std::unique_ptr<Peer> server = Peer::Create({true, [this] { return now + serverClockAhead; }});
    std::unique_ptr<Peer> client = Peer::Create({true, [this] { return now; }});
    std::vector<Received> serverInbox, clientInbox;
    std::function<void()> betweenPumps;  // a forwarder's turn, when one is used

    void SetUp() override
    {
        ASSERT_TRUE(server->Startup(8, 1, 0, 0));
        server->SetMaximumIncomingConnections(4);
        ASSERT_TRUE(client->Startup(2, 1, 0, 0));
    }

    PeerAddress ServerAddress() const { return Loopback(server->GetInternalAddress().port); }
    PeerAddress ClientAddress() const { return Loopback(client->GetInternalAddress().port); }

    static void Drain(Peer& peer, std::vector<Received>& inbox)
    {
        while (Packet* packet = peer.Receive()) {
            inbox.push_back({packet->bytes, packet->systemAddress, packet->guid});
            peer.DeallocatePacket(packet);
        }
    }

    // Advances the clock and gives each side one pass.
    void Step(std::int64_t ms = 10)
    {
        now += ms;
        client->Pump();
        if (betweenPumps)
            betweenPumps();
        server->Pump();
        if (betweenPumps)
            betweenPumps();
        Drain(*server, serverInbox);
        Drain(*client, clientInbox);
    }

    static bool Has(const std::vector<Received>& inbox, std::uint8_t id)
    {
        for (const Received& packet : inbox)
            if (packet.id() == id)
                return true;
        return false;
    }

    // Steps until the condition holds; false after maxSteps.
    bool StepUntil(const std::function<bool()>& condition, int maxSteps = 2000, std::int64_t ms = 10)
    {
        for (int step = 0; step < maxSteps; ++step) {
            if (condition())
                return true;
            Step(ms);
        }
        return condition();
    }

    bool ConnectClient(const char* password = nullptr, int length = 0, std::uint16_t port = 0)
    {
        if (!client->Connect("127.0.0.1", port ? port : ServerAddress().port, password, length, 12, 500))
            return false;
        return StepUntil([&] {
            return Has(clientInbox, ID_CONNECTION_REQUEST_ACCEPTED) || Has(clientInbox, ID_CONNECTION_ATTEMPT_FAILED) ||
                   Has(clientInbox, ID_INVALID_PASSWORD) || Has(clientInbox, ID_NO_FREE_INCOMING_CONNECTIONS) ||
                   Has(clientInbox, ID_CONNECTION_BANNED) || Has(clientInbox, ID_SECURITY_MISMATCH);
        }) && Has(clientInbox, ID_CONNECTION_REQUEST_ACCEPTED);
    }

};

// Relays datagrams between a client and a server, keeping a copy of each.
// The client connects to the forwarder; the server sees the forwarder's
// second socket as the client.
struct Captured {
    std::vector<std::uint8_t> bytes;
    bool toServer = false;
};

class Forwarder {
public:
    explicit Forwarder(PeerAddress server) : m_Server(server)
    {
        EXPECT_TRUE(m_ClientSide.Open(0));
        EXPECT_TRUE(m_ServerSide.Open(0));
    }

    std::uint16_t Port() const { return m_ClientSide.LocalPort(); }
    PeerAddress AddressSeenByServer() const { return Loopback(m_ServerSide.LocalPort()); }

    void Pass()
    {
        std::uint8_t buffer[2048];
        PeerAddress from;
        while (const auto length = m_ClientSide.ReceiveFrom(buffer, sizeof buffer, from)) {
            m_Client = from;
            captured.push_back({{buffer, buffer + *length}, true});
            m_ServerSide.SendTo(buffer, *length, m_Server);
        }
        while (const auto length = m_ServerSide.ReceiveFrom(buffer, sizeof buffer, from)) {
            captured.push_back({{buffer, buffer + *length}, false});
            if (m_Client && !dropToClient)
                m_ClientSide.SendTo(buffer, *length, *m_Client);
        }
    }

    // Sends bytes to the server as if the client had.
    void Forge(const std::vector<std::uint8_t>& datagram) { m_ServerSide.SendTo(datagram.data(), datagram.size(), m_Server); }

    std::vector<Captured> captured;
    bool dropToClient = false;  // the wire loses everything the server sends

private:
    PeerAddress m_Server;
    std::optional<PeerAddress> m_Client;
    UdpSocket m_ClientSide;
    UdpSocket m_ServerSide;
};

}  // namespace netkit::test

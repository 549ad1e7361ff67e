/*
 * Relays messages between game servers and the clients that reach them through this proxy, over a
 * netkit peer it owns. A client's connect message records which server it wants, and that table
 * then steers traffic both ways until the client leaves. Messages to a server are wrapped with the
 * client's address, since one server may have several clients here; messages to a client are
 * unwrapped first. Start comes before Update, which handles the waiting packets in order.
 */
#include "tools/fakeservices/FakeRelayProxy.h"

#include <utility>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Rpc.h"

namespace quorva::fakeservices {

namespace {

constexpr std::uint16_t kMaxPeers = 32;
constexpr std::uint8_t kClientInit = 131;
constexpr std::uint8_t kProxyConnect = 132;
constexpr std::uint8_t kRelayedFromClient = 135;
constexpr std::uint8_t kRelayRequest = 136;
constexpr std::int32_t kProtocolVersion = 1;
// The relay wrappers: id, then (134, 135) the client's address.
constexpr std::size_t kRelayToServerHeader = 1;
// One id byte and 6 bytes of address. RelayToClient skips this many bytes to find the payload, so
// it must match the size ReadAddress consumes.
constexpr std::size_t kRelayToClientHeader = 7;

bool SendReliably(netkit::Peer& peer, const netkit::BitStream& message, const netkit::PeerAddress& to)
{
    return peer.Send(message, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, to, false);
}

}  // namespace

// The peer must not be null, as the destructor and the other methods use it unchecked.
FakeRelayProxy::FakeRelayProxy(std::unique_ptr<netkit::Peer> peer) : m_Peer(std::move(peer)) {}

FakeRelayProxy::~FakeRelayProxy()
{
    m_Peer->Shutdown(0);
}

bool FakeRelayProxy::Start(std::uint16_t port)
{
    if (!m_Peer->Startup(kMaxPeers, 1, port, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(kMaxPeers);
    // With port 0 only the peer knows which port the system picked.
    m_Port = m_Peer->GetInternalAddress().port;
    return true;
}

void FakeRelayProxy::SetPassword(const std::string& password)
{
    m_Peer->SetIncomingPassword(password.data(), int(password.size()));
}

void FakeRelayProxy::Update()
{
    while (netkit::Packet* packet = m_Peer->Receive()) {
        Handle(*packet);
        // The packet's data is freed here, so Handle must not keep pointers into it.
        m_Peer->DeallocatePacket(packet);
    }
}

void FakeRelayProxy::Handle(const netkit::Packet& packet)
{
    if (packet.length() == 0)
        return;
    switch (packet.data()[0]) {
    case kProxyConnect:
        RegisterClient(packet);
        break;
    case netkit::ID_RELAY_TO_SERVER:
        // RelayFromClient throws for a client missing from the table, so unregistered senders are
        // dropped here, as are wrappers with nothing after the id.
        if (m_ServerOfClient.contains(packet.systemAddress) && packet.length() > kRelayToServerHeader)
            RelayFromClient(packet.systemAddress, packet.data() + kRelayToServerHeader,
                            packet.length() - kRelayToServerHeader);
        break;
    case netkit::ID_RELAY_TO_CLIENT:
        RelayToClient(packet);
        break;
    case kRelayRequest:
        AnswerRelayRequest(packet.systemAddress);
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
    case netkit::ID_CONNECTION_LOST:
        ClientLeft(packet.systemAddress);
        break;
    default:
        break;
    }
}

void FakeRelayProxy::RegisterClient(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0;
    std::int32_t version = 0;
    netkit::PeerAddress server;
    // The version is read only to reach the address behind it; any value is accepted.
    if (!(in.Read(id) && in.Read(version) && netkit::ReadAddress(in, server)))
        return;
    // Must come before RelayFromClient, which looks the server up in this table. A client that
    // connects again replaces its earlier server.
    m_ServerOfClient[packet.systemAddress] = server;
    netkit::BitStream init;
    init.Write(kClientInit);
    init.Write(kProxyVersion);
    init.Write(kProtocolVersion);
    // The server gets 135 and the client's address, then the inner message: 131, proxy version 2,
    // protocol version 1.
    RelayFromClient(packet.systemAddress, init.GetData(), init.GetNumberOfBytesUsed());
}

void FakeRelayProxy::RelayFromClient(const netkit::PeerAddress& client, const std::uint8_t* message,
                                     std::size_t length)
{
    netkit::BitStream relayed;
    relayed.Write(kRelayedFromClient);
    netkit::WriteAddress(relayed, client);
    relayed.WriteBytes(message, length);
    SendReliably(*m_Peer, relayed, m_ServerOfClient.at(client));
}

void FakeRelayProxy::RelayToClient(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0;
    netkit::PeerAddress client;
    // The payload needs at least one byte: an 8 byte packet forwards 1 byte, a 7 byte one is
    // dropped.
    if (!(in.Read(id) && netkit::ReadAddress(in, client)) || packet.length() <= kRelayToClientHeader)
        return;
    // Only to a client of the server that asks.
    const auto found = m_ServerOfClient.find(client);
    if (found == m_ServerOfClient.end() || found->second != packet.systemAddress)
        return;
    m_Peer->Send(packet.data() + kRelayToClientHeader, packet.length() - kRelayToClientHeader,
                 netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, client, false);
}

void FakeRelayProxy::AnswerRelayRequest(const netkit::PeerAddress& server)
{
    netkit::BitStream answer;
    // The answer reuses the id of the request.
    answer.Write(kRelayRequest);
    answer.Write(kProxyVersion);
    answer.Write(m_RelayedPort);
    SendReliably(*m_Peer, answer, server);
}

void FakeRelayProxy::ClientLeft(const netkit::PeerAddress& client)
{
    // A leaving peer that is no registered client, such as a server, needs no notice.
    if (!m_ServerOfClient.contains(client))
        return;
    const std::uint8_t left = netkit::ID_DISCONNECTION_NOTIFICATION;
    // The notice goes out before the erase, because RelayFromClient still needs the client's
    // entry.
    RelayFromClient(client, &left, 1);
    m_ServerOfClient.erase(client);
}

}  // namespace quorva::fakeservices

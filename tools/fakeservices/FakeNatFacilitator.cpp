/*
 * Plays the facilitator's side of NAT punch-through over a netkit peer it owns. Update drains the
 * peer and hands each packet to Handle, which keeps a table from GUID to address as peers connect
 * and leave. A punch-through request looks its target up in that table, unless a test has set a
 * failure, which one request then uses up. Start has to succeed before Update has connections to
 * serve.
 */
#include "tools/fakeservices/FakeNatFacilitator.h"

#include <utility>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Rpc.h"

namespace quorva::fakeservices {

namespace {

constexpr std::uint16_t kMaxPeers = 32;

bool SendReliably(netkit::Peer& peer, const netkit::BitStream& message, const netkit::PeerAddress& to)
{
    return peer.Send(message, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, to, false);
}

}  // namespace

// The peer must not be null: the methods and the destructor use it without a check.
FakeNatFacilitator::FakeNatFacilitator(std::unique_ptr<netkit::Peer> peer) : m_Peer(std::move(peer)) {}

FakeNatFacilitator::~FakeNatFacilitator()
{
    m_Peer->Shutdown(0);
}

bool FakeNatFacilitator::Start(std::uint16_t port)
{
    if (!m_Peer->Startup(kMaxPeers, 1, port, 0))
        return false;
    m_Peer->SetMaximumIncomingConnections(kMaxPeers);
    // Read back from the peer, because with port 0 the system picks the port and the argument does
    // not tell which.
    m_Port = m_Peer->GetInternalAddress().port;
    return true;
}

void FakeNatFacilitator::Stop()
{
    m_Peer->Shutdown(0);
    // The connections are gone, so their GUIDs must no longer be found as targets.
    m_PeerOfGuid.clear();
}

void FakeNatFacilitator::Update()
{
    while (netkit::Packet* packet = m_Peer->Receive()) {
        Handle(*packet);
        m_Peer->DeallocatePacket(packet);
    }
}

void FakeNatFacilitator::Handle(const netkit::Packet& packet)
{
    if (packet.length() == 0)
        return;
    switch (packet.data()[0]) {
    case netkit::ID_NEW_INCOMING_CONNECTION:
        m_PeerOfGuid[packet.guid.value] = packet.systemAddress;
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
    case netkit::ID_CONNECTION_LOST:
        m_PeerOfGuid.erase(packet.guid.value);
        break;
    case netkit::ID_NAT_PUNCHTHROUGH_REQUEST:
        AnswerRequest(packet);
        break;
    default:
        break;
    }
}

void FakeNatFacilitator::AnswerRequest(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0;
    std::int64_t target = 0;
    if (!(in.Read(id) && in.Read(target)))
        return;
    netkit::BitStream answer;
    // A set failure wins over the lookup, so it is sent even when the target is connected. Only
    // ID_NAT_PUNCHTHROUGH_FAILED carries the started value after the target.
    if (m_NextFailure) {
        answer.Write(m_NextFailure->id);
        answer.Write(target);
        if (m_NextFailure->id == netkit::ID_NAT_PUNCHTHROUGH_FAILED)
            answer.Write(m_NextFailure->started);
        m_NextFailure.reset();
        SendReliably(*m_Peer, answer, packet.systemAddress);
        return;
    }
    const auto found = m_PeerOfGuid.find(std::uint64_t(target));
    if (found == m_PeerOfGuid.end()) {
        answer.Write(std::uint8_t(netkit::ID_NAT_TARGET_NOT_CONNECTED));
        answer.Write(target);
        SendReliably(*m_Peer, answer, packet.systemAddress);
        return;
    }
    // Each side needs the other's address to probe it. If A asks for B, B is sent A's address with
    // 0, then A is sent B's address with 1.
    SendSucceeded(found->second, false, packet.systemAddress, packet.guid);
    SendSucceeded(packet.systemAddress, true, found->second, netkit::Guid{std::uint64_t(target)});
}

void FakeNatFacilitator::SendSucceeded(const netkit::PeerAddress& to, bool asked, const netkit::PeerAddress& other,
                                       netkit::Guid otherGuid)
{
    netkit::BitStream answer;
    answer.Write(std::uint8_t(netkit::ID_NAT_PUNCHTHROUGH_SUCCEEDED));
    answer.Write(std::uint8_t(asked ? 1 : 0));
    netkit::WriteAddress(answer, other);
    answer.Write(std::int64_t(otherGuid.value));
    SendReliably(*m_Peer, answer, to);
}

}  // namespace quorva::fakeservices

/*
 * Asks a facilitator to open a path to another peer and turns its answers into packets the caller
 * can use. RequestPunchThrough records the facilitator and sends the request; OnReceive then sorts
 * incoming packets by id and hands successes and failures to their own parsers, which rewrite the
 * packet in place. A success also sends a ping to the other side, whose address is kept until its
 * pong arrives.
 */
#include "External/netkit/PunchThroughClient.h"

#include <cstdint>

#include "External/netkit/BitStream.h"
#include "External/netkit/Packet.h"
#include "External/netkit/PacketIds.h"
#include "External/netkit/Peer.h"
#include "External/netkit/Rpc.h"

namespace netkit {

bool PunchThroughClient::RequestPunchThrough(Guid target, const PeerAddress& facilitator)
{
    if (GetPeer() == nullptr)
        return false;
    // Replaces any earlier facilitator, so late results from that one are then dropped by
    // OnReceive.
    m_Facilitator = facilitator;
    BitStream request;
    request.Write(std::uint8_t(ID_NAT_PUNCHTHROUGH_REQUEST));
    request.Write(std::int64_t(target.value));
    return GetPeer()->Send(request, Priority::High, Reliability::ReliableOrdered, 0, facilitator, false);
}

void PunchThroughClient::OnDetach()
{
    m_Probed.clear();
    Plugin::OnDetach();
}

bool PunchThroughClient::OnReceive(Packet& packet)
{
    if (packet.length() == 0)
        return false;
    const std::uint8_t id = packet.data()[0];
    // Consumes one pong per probed address; a second pong from there goes to the caller.
    if (id == ID_PONG)
        return m_Probed.erase(packet.systemAddress) > 0;
    if (id != ID_NAT_TARGET_NOT_CONNECTED && id != ID_NAT_CONNECTION_TO_TARGET_LOST &&
        id != ID_NAT_PUNCHTHROUGH_FAILED && id != ID_NAT_PUNCHTHROUGH_SUCCEEDED)
        return false;
    if (packet.systemAddress != m_Facilitator)
        return true;
    if (id == ID_NAT_PUNCHTHROUGH_SUCCEEDED)
        return TakeSucceeded(packet);
    if (id == ID_NAT_PUNCHTHROUGH_FAILED)
        return TakeFailed(packet);
    return false;
}

bool PunchThroughClient::TakeSucceeded(Packet& packet)
{
    BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0, asked = 0;
    PeerAddress other;
    std::int64_t guid = 0;
    // A truncated answer is consumed, so the caller sees no half-read result.
    if (!(in.Read(id) && in.Read(asked) && ReadAddress(in, other) && in.Read(guid)))
        return true;
    // The probe opens this side's translation towards the other side.
    if (GetPeer()->Ping(other.ToString(false), other.port, false))
        m_Probed.insert(other);
    packet.systemAddress = other;
    packet.guid = Guid{std::uint64_t(guid)};
    packet.bytes = {id, asked};
    return false;
}

bool PunchThroughClient::TakeFailed(Packet& packet)
{
    BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0;
    std::int64_t guid = 0;
    bool started = false;
    if (!(in.Read(id) && in.Read(guid) && in.Read(started)))
        return true;
    // The GUID moves to packet.guid, leaving just the id and the bit in the body.
    BitStream out;
    out.Write(id);
    out.Write(started);
    packet.guid = Guid{std::uint64_t(guid)};
    packet.bytes.assign(out.GetData(), out.GetData() + out.GetNumberOfBytesUsed());
    return false;
}

}  // namespace netkit

// NAT punch-through: reaching a server known by its GUID through the NAT
// facilitator, and what the facilitator reports.

#include "External/netkit/BitStream.h"
#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"

namespace {

// Reaches a server known only by its GUID in two stages joined by incoming packets. ConnectToGuid
// starts the peer, dials the facilitator and stores the GUID and password; the facilitator's
// acceptance then triggers the punch-through request for that GUID, and a success packet triggers
// the real connect with the stored password. On a server the acceptance only hands the
// facilitator's address to the plug-in. m_UseNat gates every packet handled here, so it has to be
// set before the first answer can arrive.
constexpr int kDisconnectBeforeStartMs = 200;
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;
// One connection for the facilitator, which nothing on this path closes, and one for the server
// dialled after the punch-through.
constexpr int kClientPeers = 2;

// The target GUID after the id of a 69 or 71; unassigned when cut short.
netkit::Guid TargetOf(const netkit::Packet& packet)
{
    netkit::BitStream in(packet.data(), packet.length());
    std::uint8_t id = 0;
    std::int64_t guid = 0;
    // The id is read only to get past it to the GUID. Callers use the result for log text alone,
    // so an empty Guid does no more than blur a message.
    if (!(in.Read(id) && in.Read(guid)))
        return {};
    // The cast keeps the bit pattern: a GUID read as -1 comes back as 0xFFFFFFFFFFFFFFFF.
    return netkit::Guid{std::uint64_t(guid)};
}

}  // namespace

// Flag and plug-in change together, so HandleNatPacket accepts NAT messages just while the plug-in
// is attached.
void NetworkManager::SetUseNat(bool useNat)
{
    m_UseNat = useNat;
    if (useNat)
        m_Peer->AttachPlugin(&m_PunchThrough);
    else
        m_Peer->DetachPlugin(&m_PunchThrough);
}

int NetworkManager::ConnectToGuid(netkit::Guid guid, int localPort, const std::string& password)
{
    SetUseNat(true);
    Disconnect(kDisconnectBeforeStartMs, true);
    if (!StartPeer(kClientPeers, localPort)) {
        ErrorLog(__FILE__, __LINE__, "Failed to initialize network connection before connecting.");
        return kCreateSocketOrThreadFailure;
    }
    // The && chain keeps an unresolved address from being dialled. A true Connect means only that
    // the request went out; the outcome arrives later as a packet.
    if (!ResolveFacilitator() || !m_Peer->Connect(m_FacilitatorAddress.ToString(false), m_FacilitatorAddress.port,
                                                  nullptr, 0, kConnectAttempts, kConnectIntervalMs)) {
        ErrorLog(__FILE__, __LINE__, "Failed to connect to NAT facilitator at %s\n",
                 m_FacilitatorAddress.ToString().c_str());
        return kCreateSocketOrThreadFailure;
    }
    m_PunchThrough.SetFacilitator(m_FacilitatorAddress);
    InfoLog(__FILE__, __LINE__, "Sent connect request to facilitator at %s\n", m_FacilitatorAddress.ToString().c_str());
    // An empty argument leaves m_ServerPassword as it was, and HandlePunchThroughSucceeded will
    // send that value.
    if (!password.empty())
        m_ServerPassword = password;
    // Read again in HandleFacilitatorConnected, once the facilitator has accepted. kNoError
    // therefore says that the attempt has started, not that the server was reached.
    m_GuidTarget = guid;
    return kNoError;
}

void NetworkManager::ChangeFacilitator(const netkit::PeerAddress& address)
{
    m_Peer->CloseConnection(m_FacilitatorAddress, true, 0, netkit::Priority::Low);
    // The close was only asked for: still connected means it was connected.
    const bool wasConnected = m_Peer->IsConnected(m_FacilitatorAddress, false, true);
    // Has to come before the next assignment, which overwrites the old address while its
    // connection may still be closing.
    m_PreviousFacilitatorAddress = m_FacilitatorAddress;
    m_FacilitatorAddress = address;
    m_PunchThrough.SetFacilitator(address);
    // Without a connection to the old facilitator the new address is merely stored, and no connect
    // is started.
    if (wasConnected && !m_Peer->Connect(address.ToString(false), address.port, nullptr, 0, kConnectAttempts,
                                         kConnectIntervalMs))
        ErrorLog(__FILE__, __LINE__, "Internal problem connecting to new facilitator address");
}

void NetworkManager::HandleNatPacket(const netkit::Packet& packet, std::uint8_t id)
{
    // Without the plug-in nothing vouches that these come from the facilitator.
    if (!m_UseNat) {
        ErrorLog(__FILE__, __LINE__, "Unhandled message %d from %s", id, packet.systemAddress.ToString().c_str());
        return;
    }
    const std::string facilitator = m_FacilitatorAddress.ToString();
    switch (id) {
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        HandleFacilitatorConnected();
        break;
    case netkit::ID_NAT_PUNCHTHROUGH_SUCCEEDED:
        HandlePunchThroughSucceeded(packet);
        break;
    case netkit::ID_NAT_TARGET_NOT_CONNECTED:
        ErrorLog(__FILE__, __LINE__, "NAT target %s not connected to NAT facilitator %s\n",
                 TargetOf(packet).ToString().c_str(), facilitator.c_str());
        // The message id travels with the event, so a receiver can tell this failure from the
        // other two that raise the same event.
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_NAT_CONNECTION_TO_TARGET_LOST:
        ErrorLog(__FILE__, __LINE__, "Connection to target %s lost\n", TargetOf(packet).ToString().c_str());
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_NAT_PUNCHTHROUGH_FAILED: {
        netkit::BitStream in(packet.data(), packet.length());
        std::uint8_t failed = 0;
        bool started = false;
        // After the id comes a single flag telling which side started the attempt. A packet too
        // short to hold it raises no event.
        if (!(in.Read(failed) && in.Read(started)))
            break;
        // Only the side that started the attempt is waiting to connect, so only that side gets the
        // event; the accepting side just logs.
        if (started) {
            ErrorLog(__FILE__, __LINE__, "Initiating NAT punchthrough attempt to target %s failed\n",
                     packet.guid.ToString().c_str());
            SendNetworkEvent(kOnFailedToConnect, id);
        } else {
            ErrorLog(__FILE__, __LINE__, "Receiving NAT punchthrough attempt from target %s failed\n",
                     packet.guid.ToString().c_str());
        }
        break;
    }
    default:
        break;
    }
}

void NetworkManager::HandleFacilitatorConnected()
{
    const std::string facilitator = m_FacilitatorAddress.ToString();
    InfoLog(__FILE__, __LINE__, "Connected to facilitator at %s\n", facilitator.c_str());
    m_PunchThrough.SetFacilitator(m_FacilitatorAddress);
    // A server has no target of its own: m_GuidTarget is set by ConnectToGuid, which is the
    // client's way in.
    if (IsServer())
        return;
    InfoLog(__FILE__, __LINE__, "Doing NAT punch through to %s using %s\n", m_GuidTarget.ToString().c_str(),
            facilitator.c_str());
    if (!m_PunchThrough.RequestPunchThrough(m_GuidTarget, m_FacilitatorAddress))
        ErrorLog(__FILE__, __LINE__, "Failed to send the NAT punch through request to %s\n", facilitator.c_str());
}

void NetworkManager::HandlePunchThroughSucceeded(const netkit::Packet& packet)
{
    // Byte 0 is the id and byte 1 the flag tested below, so a packet of one byte has no flag to
    // read.
    if (packet.length() < 2)
        return;
    const netkit::PeerAddress& other = packet.systemAddress;
    // Zero means the other side started the punch-through and will do the connecting; dialling it
    // from here as well is not wanted.
    if (packet.data()[1] == 0) {
        InfoLog(__FILE__, __LINE__, "Successfully accepted NAT punchthrough connection from %s\n",
                other.ToString().c_str());
        return;
    }
    InfoLog(__FILE__, __LINE__, "Successfully performed NAT punchthrough to %s\n", other.ToString().c_str());
    // From here on calls and state go to, and are accepted from, the punched address:
    // SendRPCToServer and MayApplyState both use m_ServerAddress.
    m_ServerAddress = other;
    if (!m_Peer->Connect(other.ToString(false), other.port, m_ServerPassword.data(), int(m_ServerPassword.size()),
                         kConnectAttempts, kConnectIntervalMs))
        ErrorLog(__FILE__, __LINE__,
                 "Failed to connect. This is caused by an incorrect parameters, internal error or too many existing "
                 "connections.");
}

// Routing of every packet the peer hands up, and what a lost or closed
// connection does to the player table.

#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

namespace {

// Sends each packet to its handler by message ID and cleans up when a connection ends. Handlers
// that need the payload get it through ReadBody, which loads the packet into the shared
// m_BitStream and steps past the header. Failed connection attempts end in a kOnFailedToConnect
// event, while lost connections go through HandleDisconnection, which tells service peers such as
// the facilitator and proxy from players before PlayerLeft touches the table.
constexpr std::uint32_t kTimestampedIDOffset = 9;
constexpr int kConnectAttempts = 12;
constexpr int kConnectIntervalMs = 500;

std::string Sender(const netkit::Packet& packet)
{
    return packet.systemAddress.ToString();
}

// The kit's plain log lines, which no debug level holds back.
void PlainLog(const char* file, int line, const std::string& message)
{
    LogConsoleMessageString(message, 0, file, line, kLogLog);
}

}  // namespace

// Returns the shared m_BitStream placed just after the message ID. The reference holds this packet
// only until the next reset, so a caller must finish reading before it builds an answer.
netkit::BitStream& NetworkManager::ReadBody(const netkit::Packet& packet)
{
    m_BitStream.Reset();
    m_BitStream.WriteBytes(packet.data(), packet.length());
    // The length test comes first, so that byte 9, where a timestamped packet carries its real ID,
    // is known to exist.
    const bool timestamped = packet.length() > kTimestampedIDOffset && packet.data()[0] == netkit::ID_TIMESTAMP;
    // Skips 10 bytes, or 80 bits, for a timestamped packet: the marker, the timestamp and the real
    // ID. Other packets lose just their one ID byte.
    m_BitStream.IgnoreBits(8 * (timestamped ? kTimestampedIDOffset + 1 : 1));
    return m_BitStream;
}

// The ID comes from the caller instead of being read from the first byte, which in a timestamped
// packet is just the marker.
void NetworkManager::DispatchPacket(netkit::Packet& packet, std::uint8_t id)
{
    switch (id) {
    case netkit::ID_RPC:
        // The returned error text is printed through "%s", so a percent sign inside it is not
        // taken as a format.
        if (const auto error = m_Peer->HandleRPCPacket(packet.data(), packet.length(), packet.systemAddress))
            ErrorLog(__FILE__, __LINE__, "%s", error->c_str());
        break;
    case netkit::ID_CONNECTION_REQUEST_ACCEPTED:
        HandleConnectionAccepted(packet);
        break;
    case netkit::ID_CONNECTION_ATTEMPT_FAILED:
        ErrorLog(__FILE__, __LINE__, "The connection request to %s failed. Are you sure the server can be connected to?",
                 Sender(packet).c_str());
        // The packet ID goes along as the event's value, here and in the cases below, so a handler
        // can tell one cause of failure from another.
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_ALREADY_CONNECTED:
        ErrorLog(__FILE__, __LINE__,
                 "Failed to connect to %s because this system is already connected. This can occur when the network "
                 "connection is disconnected too quickly for the remote system to receive the disconnect "
                 "notification, for example when using Network.Disconnect(0).",
                 Sender(packet).c_str());
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_NEW_INCOMING_CONNECTION:
        HandleNewIncomingConnection(packet);
        break;
    case netkit::ID_NO_FREE_INCOMING_CONNECTIONS:
        ErrorLog(__FILE__, __LINE__, "The system we attempted to connect to is not accepting new connections.");
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
    case netkit::ID_CONNECTION_LOST:
        HandleDisconnection(packet, id);
        break;
    case netkit::ID_SECURITY_MISMATCH:
        ErrorLog(__FILE__, __LINE__,
                 "We preset an RSA public key which does not match what the system we connected to is using.");
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_CONNECTION_BANNED:
        ErrorLog(__FILE__, __LINE__, "We are banned from the system we attempted to connect to.");
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_INVALID_PASSWORD:
        // The sender decides the wording of the log alone; the event is the same for both.
        if (packet.systemAddress == m_ProxyAddress)
            ErrorLog(__FILE__, __LINE__,
                     "The proxy server is using a password and has refused our connection because we did not set it "
                     "correctly.");
        else
            ErrorLog(__FILE__, __LINE__,
                     "The remote system is using a password and has refused our connection because we did not set "
                     "the correct password.");
        SendNetworkEvent(kOnFailedToConnect, id);
        break;
    case netkit::ID_MODIFIED_PACKET:
        ErrorLog(__FILE__, __LINE__, "A packet has been tampered with in transit.");
        break;
    case netkit::ID_PONG:
        PlainLog(__FILE__, __LINE__, FormatString("Received pong from %s", Sender(packet).c_str()));
        HandlePong(packet);
        break;
    // These four share one handler, which gets the ID to tell them apart. HandleConnectionAccepted
    // calls the same handler when the facilitator accepts a connection.
    case 69:
    case 71:
    case 73:
    case 74:
        HandleNatPacket(packet, id);
        break;
    case kStateUpdateMessage:
    case kInitialStateMessage:
        HandleStateMessage(packet, id);
        break;
    case kClientWelcomeMessage:
        HandleClientWelcome(packet);
        break;
    case kRemoveRPCsMessage:
        HandleRemoveRPCs(packet);
        break;
    case kClientInitMessage:
        HandleClientInit(packet);
        break;
    case kRelayedFromClientMessage:
    case kRelayRequestMessage:
        HandleRelayPacket(packet, id);
        break;
    default:
        ErrorLog(__FILE__, __LINE__, "Unhandled message %d from %s", id, Sender(packet).c_str());
        break;
    }
}

// On a server a new connection is merely logged. It becomes a player when its kClientInitMessage
// arrives and RegisterClient runs.
void NetworkManager::HandleNewIncomingConnection(const netkit::Packet& packet)
{
    // Tested before the role, because the tester may connect to a peer that is not a server and
    // must not be closed as a stray.
    if (packet.systemAddress == m_TesterAddress) {
        HandleTesterConnected();
    } else if (IsServer()) {
        InfoLog(__FILE__, __LINE__, "New connection established (%s)", packet.systemAddress.ToString().c_str());
    } else {
        m_Peer->CloseConnection(packet.systemAddress, true, 0, netkit::Priority::Low);
        ErrorLog(__FILE__, __LINE__, "New incoming connection but not a server.");
    }
}

// The order of the tests matters: service peers are sorted out first, so that losing one of them
// on a server does not reach PlayerLeft, which would report it as an unknown client.
void NetworkManager::HandleDisconnection(const netkit::Packet& packet, std::uint8_t id)
{
    const netkit::PeerAddress& sender = packet.systemAddress;
    // Connections to a former master server or facilitator are expected to end, so a server
    // neither reports nor redials them.
    if (IsServer() && (sender == m_PreviousMasterServerAddress || sender == m_PreviousFacilitatorAddress))
        return;
    if (sender == m_TesterAddress)
        return;
    // A server redials at the address that dropped, without resolving the host name again.
    if (sender == m_FacilitatorAddress && IsServer()) {
        if (m_Peer->Connect(sender.ToString(false), sender.port, nullptr, 0, kConnectAttempts, kConnectIntervalMs))
            PlainLog(__FILE__, __LINE__, "Connection lost to NAT facilitator, reconnecting.\n");
        else
            ErrorLog(__FILE__, __LINE__, "Failed to reconnect to NAT facilitator at %s\n", sender.ToString().c_str());
        return;
    }
    if (sender == m_ProxyAddress) {
        VerboseLog(__FILE__, __LINE__, "Lost connection to proxy server at %s", sender.ToString().c_str());
        if (!IsServer())
            SendNetworkEvent(kOnDisconnectedFromServer, id);
        return;
    }
    if (IsServer()) {
        InfoLog(__FILE__, __LINE__, "A client has disconnected from this server. Player ID %d, IP %s",
                GetPlayerFromAddress(sender), sender.ToString().c_str());
        // Comes after the log line, which still needs the table entry to look up the player ID.
        PlayerLeft(sender);
        return;
    }
    PlainLog(__FILE__, __LINE__, "The server has disconnected from the client. Most likely the server has shut down.");
    // The event goes out before the table is cleared and the peer type changes, so handlers still
    // see the session as it was.
    SendNetworkEvent(kOnDisconnectedFromServer, id);
    m_Players.Clear();
    m_PeerType = kDisconnected;
}

// Takes a player out in three steps: mark the entry, tell the handlers, then remove it. An address
// without an entry, such as a peer that dropped before its greeting, is logged and changes
// nothing.
void NetworkManager::PlayerLeft(const netkit::PeerAddress& address)
{
    const int player = GetPlayerFromAddress(address);
    if (player == -1) {
        ErrorLog(__FILE__, __LINE__, "A client which was not in the connected player list disconnected. ???");
        return;
    }
    // Marked before the event, so code run by a handler can see that this player is already gone
    // although the entry still exists.
    m_Players.FindToChange(player)->disconnected = true;
    SendNetworkEvent(kOnPlayerDisconnected, player);
    // A handler may have disconnected meanwhile, emptying the table.
    if (const NetworkPlayerEntry* entry = m_Players.Find(player)) {
        // Released before Remove, because entry points into the table and must not be used once
        // the player is removed.
        m_Players.ReleaseScopeIndex(entry->scopeIndex);
        m_Players.Remove(player);
    }
}

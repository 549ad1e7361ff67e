// The server's side of the relay proxy: asking it for a relayed port, and
// taking the messages of the clients it relays.

#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkEvents.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"

namespace {

// Lets a server work with clients that reach it through the relay proxy. Once the proxy is
// connected it is asked for a port, and its answer is stored and reported as an event. Messages
// from relayed clients are unwrapped and given the client's address, then go to the handlers that
// serve direct clients; SendToPlayer does the reverse on the way out. The relayed flag, set when a
// client is registered, decides which way a message takes.
constexpr int kRelayStarted = -2;
// Success and failure raise the same event, kOnServerInitialized, so only this value tells them
// apart.
constexpr int kRelayFailed = -1;

}  // namespace

bool NetworkManager::SendToPlayer(const netkit::BitStream& message, const NetworkPlayerEntry& player)
{
    if (!player.relayed)
        return m_Peer->Send(message, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, player.address,
                            false);
    RelayedMessage relayed;
    relayed.id = kRelayToClientMessage;
    // The packet itself is addressed to the proxy, so the client has to be named inside the
    // message.
    relayed.client = player.address;
    // Whole bytes are wrapped: a message of 17 bits travels as 3 bytes.
    relayed.message.assign(message.GetData(), message.GetData() + message.GetNumberOfBytesUsed());
    netkit::BitStream wrapped;
    relayed.Write(wrapped);
    // The result covers the hop to the proxy only, not the delivery to the client.
    return m_Peer->Send(wrapped, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, m_ProxyAddress, false);
}

// Sends the request for a port. The answer comes back through HandleRelayPacket to
// HandleRelayAnswer, which reports the outcome.
void NetworkManager::HandleProxyConnected(const netkit::Packet& packet)
{
    m_BitStream.Reset();
    RelayRequest{}.Write(m_BitStream);
    if (!m_Peer->Send(m_BitStream, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                      packet.systemAddress, false))
        ErrorLog(__FILE__, __LINE__, "Failed to send server init to proxy server.");
    else
        InfoLog(__FILE__, __LINE__, "Sending init req. to proxy server at %s", packet.systemAddress.ToString().c_str());
}

void NetworkManager::HandleRelayPacket(const netkit::Packet& packet, std::uint8_t id)
{
    // A relayed message names its own sender, so only the proxy may send one:
    // from anyone else it would let one peer act as another.
    if (!m_UseProxy || packet.systemAddress != m_ProxyAddress) {
        ErrorLog(__FILE__, __LINE__, "Unhandled message %d from %s", id, packet.systemAddress.ToString().c_str());
        return;
    }
    // Any other id is taken for a relayed message, so the caller has to pass in relay messages
    // only.
    if (id == kRelayRequestMessage)
        HandleRelayAnswer(packet);
    else
        HandleRelayedMessage(packet);
}

void NetworkManager::HandleRelayAnswer(const netkit::Packet& packet)
{
    RelayAnswer answer;
    // An answer without its port gives no port, like an answer of 0.
    if (answer.Read(ReadBody(packet)))
        VerboseLog(__FILE__, __LINE__, "Proxy version %d", answer.proxyVersion);
    else
        answer.relayedPort = 0;
    // Both branches raise the event, so each answer ends in exactly one report.
    if (answer.relayedPort != 0) {
        m_RelayedPort = answer.relayedPort;
        VerboseLog(__FILE__, __LINE__, "Successfully initialized relay service from proxy server. Using port %u.",
                   unsigned(answer.relayedPort));
        SendNetworkEvent(kOnServerInitialized, kRelayStarted);
    } else {
        VerboseLog(__FILE__, __LINE__,
                   "Failed to initialize relay service from proxy server. No available ports reported.");
        SendNetworkEvent(kOnServerInitialized, kRelayFailed);
    }
}

void NetworkManager::HandleRelayedMessage(const netkit::Packet& packet)
{
    if (!IsServer())
        return;
    RelayedMessage relayed;
    if (!relayed.Read(ReadBody(packet), kRelayedFromClientMessage)) {
        ErrorLog(__FILE__, __LINE__, "A relayed message from %s could not be read and was ignored.",
                 packet.systemAddress.ToString().c_str());
        return;
    }
    // The client's message as if it came straight from the client.
    netkit::Packet inner;
    // Replaces the proxy's address with the client's. The handlers below find the player, and the
    // owner of a view, by this address.
    inner.systemAddress = relayed.client;
    inner.bytes = std::move(relayed.message);
    const std::string client = inner.systemAddress.ToString();
    // The first byte alone would not do: a state message may begin with ID_TIMESTAMP, which
    // HandleStateMessage steps over.
    const std::uint8_t id = RoutingID(inner.data(), inner.length());
    switch (id) {
    case netkit::ID_RPC:
        // Leads to the handlers set by RegisterScriptRPC. Passing the client's address lets
        // ReceiveRPC see the client, not the proxy, as the sender.
        if (const auto error = m_Peer->HandleRPCPacket(inner.data(), inner.length(), inner.systemAddress))
            ErrorLog(__FILE__, __LINE__, "Error receiving proxy RPC: %s", error->c_str());
        break;
    case netkit::ID_DISCONNECTION_NOTIFICATION:
        // The player's ID is looked up before PlayerLeft, while the player is still registered.
        InfoLog(__FILE__, __LINE__, "A proxied client has disconnected from this server. Player ID %d, IP %s",
                GetPlayerFromAddress(inner.systemAddress), client.c_str());
        PlayerLeft(inner.systemAddress);
        break;
    case kStateUpdateMessage:
    case kInitialStateMessage:
        VerboseLog(__FILE__, __LINE__, "State update from client %s, through proxy", client.c_str());
        HandleStateMessage(inner, id);
        break;
    case kClientInitMessage: {
        ClientInit init;
        // The true asks for the proxy's version as well, which the dereference below needs; a
        // failed read leaves the case before reaching it.
        if (!init.Read(ReadBody(inner), true)) {
            ErrorLog(__FILE__, __LINE__, "A relayed client initialization from %s could not be read and was ignored.",
                     client.c_str());
            break;
        }
        VerboseLog(__FILE__, __LINE__, "Proxy version %d", *init.proxyVersion);
        // The last argument marks the client as relayed, which later sends it messages and
        // buffered calls through the proxy.
        RegisterClient(inner.systemAddress, inner.guid.ToString(), init.version, true);
        break;
    }
    default:
        ErrorLog(__FILE__, __LINE__, "Unhandled relayed message %d from %s", id, client.c_str());
        break;
    }
}

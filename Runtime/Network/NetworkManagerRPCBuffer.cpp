// The server's buffer of calls that players joining later still receive.

#include "External/netkit/PacketIds.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"

// Holds the calls a server keeps for later players, replays them and clears them. SendRPC and
// ReceiveRPC add whole payloads, view ID and mode included, so a replayed call reaches ReceiveRPC
// in the same form as a fresh one. Clearing goes by player, view and group mask; a client asks for
// it with a message that HandleRemoveRPCs takes on the server, and both ways end in
// RemoveBufferedRPCs.
void NetworkManager::AddToRPCBuffer(const std::string& name, const NetworkViewID& viewID, int player, int group,
                                    const netkit::BitStream& payload)
{
    InfoLog(__FILE__, __LINE__, "Added RPC '%s' to buffer.", name.c_str());
    m_RPCBuffer.Add(name, viewID, player, group, payload);
}

void NetworkManager::SendBufferedRPCs(const NetworkPlayerEntry& player)
{
    // One replay, one time: the calls keep their order and their spacing is lost.
    const std::int64_t replayTime = m_Peer->GetTime();
    for (const BufferedRPC& entry : m_RPCBuffer.GetEntries()) {
        const netkit::BitStream payload = entry.Payload();
        // A relayed player is reached through the proxy, with its own address as the destination.
        // A failed send is logged and the loop goes on to the next call.
        if (player.relayed) {
            if (!m_Peer->RelayedRPC(entry.name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered,
                                    0, m_ProxyAddress, replayTime, netkit::ID_RELAY_TO_CLIENT, player.address))
                ErrorLog(__FILE__, __LINE__, "Couldn't send buffered RPCs to proxied client");
        } else if (!m_Peer->RPC(entry.name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                player.address, false, replayTime)) {
            ErrorLog(__FILE__, __LINE__, "Couldn't send buffered RPCs to client");
        }
    }
}

void NetworkManager::RemoveRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask)
{
    // Whoever is not a client, a disconnected manager included, clears its own buffer directly.
    if (!IsClient()) {
        RemoveBufferedRPCs(player, viewID, groupMask);
        return;
    }
    ::RemoveRPCs request;
    request.player = player;
    request.viewID = viewID;
    request.groupMask = groupMask;
    // The stream is shared by the manager's methods, so leftovers of an earlier message would
    // otherwise precede this one.
    m_BitStream.Reset();
    if (request.Write(m_BitStream) && m_Peer->Send(m_BitStream, netkit::Priority::High,
                                                   netkit::Reliability::ReliableOrdered, 0, m_ServerAddress, false))
        InfoLog(__FILE__, __LINE__, "Sent remove RPCs player command to server");
    else
        ErrorLog(__FILE__, __LINE__, "Failed to send remove RPCs command to network");
}

void NetworkManager::RemoveBufferedRPCs(int player, const NetworkViewID& viewID, std::uint32_t groupMask)
{
    // The callback only logs the entries being removed; the count comes from the return value.
    const int removed = m_RPCBuffer.Remove(player, viewID, groupMask, [this](const BufferedRPC& entry) {
        InfoLog(__FILE__, __LINE__, "RPC %s with %s, player ID %d and group %d, removed from RPC buffer.",
                entry.name.c_str(), entry.viewID.ToString().c_str(), entry.player, int(entry.group));
    });
    InfoLog(__FILE__, __LINE__, "%d RPC function were removed with RemoveRPC", removed);
}

void NetworkManager::HandleRemoveRPCs(const netkit::Packet& packet)
{
    // Any player may clear any entries, as for the server's own call; a peer
    // that is no player may not.
    if (!IsServer() || GetPlayerFromAddress(packet.systemAddress) == -1)
        return;
    ::RemoveRPCs request;
    // A request that cannot be read removes nothing, since half-read fields might match other
    // entries.
    if (request.Read(ReadBody(packet)))
        RemoveBufferedRPCs(request.player, request.viewID, request.groupMask);
}

// View-ID allocation: the reserve each peer keeps, and the batches a client
// asks the server for.

#include "External/netkit/Rpc.h"
#include "Runtime/Network/NetworkManager.h"

namespace {

// The batch RPCs carry no timestamp: nothing about them depends on when.
bool SendViewIDRPC(netkit::Peer& peer, const char* name, const netkit::BitStream* payload,
                   const netkit::PeerAddress& to)
{
    return peer.RPC(name, payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0, to, false,
                    std::nullopt);
}

}  // namespace

NetworkViewID NetworkManager::AllocateViewID()
{
    const int needed = m_ViewIDAllocator.BatchesNeeded();
    if (needed > 0 && IsServer()) {
        // The server gives batches to itself under its own player ID, so they are there for the
        // Allocate call below. A batch that could not be given is skipped.
        for (int i = 0; i < needed; ++i)
            if (const auto batch = m_ViewIDAllocator.GiveNextBatch(m_PlayerID))
                m_ViewIDAllocator.AddBatch(*batch);
    } else if (needed > 0 && IsClient()) {
        // A client's batches come later, through ReceiveViewIDBatch, so the Allocate call below
        // can draw only on IDs already held. Each request is counted here and taken off again when
        // its batch arrives.
        m_ViewIDAllocator.AddRequestedBatches(needed);
        for (int i = 0; i < needed; ++i)
            if (!SendViewIDRPC(*m_Peer, kRequestViewIDBatchRPC, nullptr, m_ServerAddress))
                ErrorLog(__FILE__, __LINE__, "Failed to request view id batch");
    }
    // This runs whatever happened above, also on a peer that is neither server nor client. An
    // unassigned ID is logged but still returned, so callers must be ready for one.
    const NetworkViewID id = m_ViewIDAllocator.Allocate();
    if (id.IsUnassigned())
        ErrorLog(__FILE__, __LINE__,
                 "Failed to allocate view id because no NetworkView's were available to allocate from. You should "
                 "increase the minimum client NetworkViewID count.");
    InfoLog(__FILE__, __LINE__, "Allocating view ID %s.\n", id.ToString().c_str());
    return id;
}

void NetworkManager::RequestViewIDBatch(const netkit::RpcCall& call)
{
    if (!IsServer())
        return;
    const int player = GetPlayerFromAddress(call.sender);
    // Batches are given out per player, so a sender without a player entry gets none.
    if (player == -1) {
        ErrorLog(__FILE__, __LINE__, "Failed to send RPC batch to because he is not in the player list!");
        return;
    }
    const auto batch = m_ViewIDAllocator.GiveNextBatch(player);
    netkit::BitStream payload;
    if (batch)
        payload.Write(std::uint32_t(*batch));
    // Having no batch left and failing to send end in the same error. The client is sent nothing
    // when there is no batch.
    if (batch && SendViewIDRPC(*m_Peer, kReceiveViewIDBatchRPC, &payload, call.sender))
        VerboseLog(__FILE__, __LINE__, "Sent batch %u of size %d to %d\n", *batch, m_ViewIDAllocator.GetBatchSize(),
                   player);
    else
        ErrorLog(__FILE__, __LINE__, "Failed to send RPC batch to client!");
}

void NetworkManager::ReceiveViewIDBatch(const netkit::RpcCall& call)
{
    netkit::BitStream payload = netkit::BitStream::WithBits(call.payload, call.bitLength);
    std::uint32_t batch = 0;
    // Only the server may hand out batches. The unassigned test matters when no server is known,
    // because an unassigned sender would then compare equal to m_ServerAddress.
    if (!payload.Read(batch) || call.sender != m_ServerAddress || m_ServerAddress.IsUnassigned()) {
        ErrorLog(__FILE__, __LINE__, "Failed receiving RPC batch index");
        return;
    }
    // One batch settles one request, which pairs with the count that AllocateViewID added.
    m_ViewIDAllocator.AddReceivedBatch(batch);
    m_ViewIDAllocator.RemoveRequestedBatch();
}

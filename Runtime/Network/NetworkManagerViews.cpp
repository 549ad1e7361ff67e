// The network views the manager knows: finding them by ID, naming their
// owner, and destroying them on every peer.

#include <algorithm>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Utilities/LogAssert.h"

namespace {

// The next node is read after the visit, so a visitor must not destroy or unlink the view it is
// given. There is no early stop: a visitor that has its answer is still called for the remaining
// views.
template <class Visit> void ForEachView(const IntrusiveList<NetworkView>& list, Visit visit)
{
    for (const auto* node = list.front(); node != nullptr && node != list.end(); node = node->GetNext())
        visit(*node->GetData());
}

// Destroys the game object the view belongs to, or the view alone when it
// has none.
void DestroyViewsObject(NetworkView& view)
{
    if (GameObject* gameObject = view.GetGameObject())
        DestroyObjectImmediately(gameObject);
    else
        DestroyObjectImmediately(&view);
}

}  // namespace

NetworkViewID NetworkManager::NextSceneViewID() const
{
    // Starting from 0 makes the first scene ID 1. With scene views 3 and 7 the result is 8; gaps
    // such as 4 are not filled, and views of other types are ignored.
    std::uint32_t highest = 0;
    ForEachView(m_AllViews, [&](const NetworkView& view) {
        if (view.GetViewID().m_Type == NetworkViewID::kScene)
            highest = std::max(highest, view.GetViewID().m_ID);
    });
    return NetworkViewID::Scene(highest + 1, 0);
}

bool NetworkManager::IsSceneViewIDTaken(const NetworkView& view) const
{
    bool taken = false;
    ForEachView(m_AllViews, [&](const NetworkView& other) {
        // The view is in the list itself and must not count as its own duplicate, hence the
        // address comparison.
        taken |= &other != &view && other.GetViewID().m_Type == NetworkViewID::kScene &&
                 other.GetViewID().m_ID == view.GetViewID().m_ID;
    });
    // Numbers are compared among scene IDs only, so a view whose own ID is of another type is
    // never reported as taken, even when its number matches one.
    return taken && view.GetViewID().m_Type == NetworkViewID::kScene;
}

void NetworkManager::ForgetViewConnectionState()
{
    // Clears what ties each view to particular peers, its initial states and its owner's address.
    // The view IDs themselves stay.
    ForEachView(m_AllViews, [](NetworkView& view) {
        view.ForgetInitialStates();
        view.SetOwnerAddress(netkit::PeerAddress::Unassigned());
    });
}

void NetworkManager::ResetScopeIndexInViews(int scopeIndex)
{
    ForEachView(m_AllViews, [scopeIndex](NetworkView& view) { view.ResetScopeIndex(scopeIndex); });
}

void NetworkManager::SetViewID(NetworkView& view, const NetworkViewID& id)
{
    VerboseLog(__FILE__, __LINE__, "Assigning a view ID: old view ID '%s', new view ID '%s'\n",
               view.GetViewID().ToString().c_str(), id.ToString().c_str());
    // The owner follows from the ID alone. A view of our own gets this peer's internal address,
    // and the server can look up any other player's. A client leaves the address of another
    // player's view unassigned.
    const int owner = m_ViewIDAllocator.GetOwner(id);
    if (owner == m_PlayerID)
        view.SetOwnerAddress(m_Peer->GetInternalAddress());
    else if (IsServer())
        view.SetOwnerAddress(GetAddressFromPlayer(owner));
    else
        view.SetOwnerAddress(netkit::PeerAddress::Unassigned());
    // Stored last, so the log line above can still show the old ID.
    view.SetViewIDValue(id);
}

NetworkView* NetworkManager::FindViewQuietly(const NetworkViewID& id) const
{
    NetworkView* found = nullptr;
    for (const IntrusiveList<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
        ForEachView(*list, [&](NetworkView& view) {
            // The synced list is searched first, and the null test keeps the first match, because
            // ForEachView goes on after one is found.
            if (found == nullptr && view.GetViewID() == id)
                found = &view;
        });
    return found;
}

NetworkView* NetworkManager::FindNetworkView(const NetworkViewID& id) const
{
    // Same search as FindViewQuietly, but a miss is logged as an error. Callers that expect
    // misses, such as DestroyPlayerObjects, use the quiet one.
    NetworkView* view = FindViewQuietly(id);
    if (view == nullptr)
        ErrorLog(__FILE__, __LINE__, "View ID %s not found during lookup. Strange behaviour may occur",
                 id.ToString().c_str());
    return view;
}

// Destroys the object here first and then tells the others. The ID is used again after the view is
// gone, so it must not be a reference into the view itself. If the view is unknown here, nothing
// is sent.
void NetworkManager::NetworkDestroy(const NetworkViewID& id)
{
    if (m_DebugLevel > 0)
        LogConsoleMessageString("Destroying object with view ID '" + id.ToString() + "'", 0, __FILE__, __LINE__,
                                kLogLog);
    NetworkView* view = FindNetworkView(id);
    if (view == nullptr) {
        ErrorLog(__FILE__, __LINE__, "Couldn't destroy object because the associate network view was not found");
        return;
    }
    // Has to be read before the view is destroyed, as the group decides below who is sent the
    // message.
    const int group = view->GetGroup();
    DestroyViewsObject(*view);

    netkit::BitStream payload;
    if (!WriteViewID(payload, id))
        return;
    const std::int64_t now = m_Peer->GetTime();
    if (IsServer()) {
        // The unassigned address stands for "leave no one out", since the call started here and no
        // player has handled it yet.
        SendRPCToAll(kNetworkDestroyRPC, payload, group, netkit::PeerAddress::Unassigned(), now);
    } else if (!m_Players.IsEmpty()) {
        // A client's one entry is the server's.
        SendRPCToEntry(kNetworkDestroyRPC, payload, group, m_Players.GetEntries().front(), now);
    }
}

void NetworkManager::ReceiveNetworkDestroy(const netkit::RpcCall& call)
{
    // Only players may destroy: a peer that never finished the handshake is
    // no one's player.
    if (IsServer() && GetPlayerFromAddress(call.sender) == -1)
        return;
    netkit::BitStream payload = netkit::BitStream::WithBits(call.payload, call.bitLength);
    NetworkViewID id;
    if (!ReadViewID(payload, id))
        return;
    VerboseLog(__FILE__, __LINE__, "Network destroying view ID '%s'", id.ToString().c_str());
    // Group 0 is used when the view is not found. The server forwards the message even then, so
    // the other players still get to destroy their copies.
    int group = 0;
    if (NetworkView* view = FindNetworkView(id)) {
        group = view->GetGroup();
        DestroyViewsObject(*view);
    } else {
        ErrorLog(__FILE__, __LINE__,
                 "Couldn't perform remote Network.Destroy because the network view '%s' could not be located.",
                 id.ToString().c_str());
    }
    if (IsServer()) {
        // Reading the ID moved the read pointer, so it is set back before the same payload is
        // forwarded. The sender is excluded because NetworkDestroy destroyed its copy before
        // sending, and the original timestamp is kept.
        payload.ResetReadPointer();
        SendRPCToAll(kNetworkDestroyRPC, payload, group, call.sender, call.timestamp);
    }
}

void NetworkManager::DestroyPlayerObjects(int player)
{
    // A client may clear only its own objects; this restriction does not apply to a server, which
    // can do so for any player.
    if (IsClient() && player != m_PlayerID) {
        ErrorLog(__FILE__, __LINE__, "A client can only destroy his own player objects, %d is a remote player", player);
        return;
    }
    InfoLog(__FILE__, __LINE__, "Destroying objects belonging to player %d", player);
    // Destroying a game object can take other views of the lists with it, so
    // the IDs are taken first and each is looked for again before its turn.
    std::vector<NetworkViewID> owned;
    for (const IntrusiveList<NetworkView>* list : {&m_SyncedViews, &m_UnsyncedViews})
        ForEachView(*list, [&](const NetworkView& view) {
            if (m_ViewIDAllocator.GetOwner(view.GetViewID()) == player)
                owned.push_back(view.GetViewID());
        });
    bool destroyed = false;
    for (const NetworkViewID& id : owned) {
        // The view went away with an object destroyed earlier in this loop. The quiet lookup skips
        // it without the errors NetworkDestroy would log.
        if (FindViewQuietly(id) == nullptr)
            continue;
        NetworkDestroy(id);
        destroyed = true;
    }
    if (!destroyed)
        LogConsoleMessageString("No objects for the given player ID were deleted " + std::to_string(player), 0,
                                __FILE__, __LINE__, kLogLog);
}

void NetworkManager::SendRPCToAll(const char* name, const netkit::BitStream& payload, int group,
                                  const netkit::PeerAddress& excluded, std::int64_t timestamp)
{
    for (const NetworkPlayerEntry& entry : m_Players.GetEntries()) {
        // An entry is passed over when it is the excluded address, when its send mask lacks the
        // group's bit, or when it is already marked disconnected.
        if (entry.address == excluded || (entry.sendMask & GroupBit(group)) == 0 || entry.disconnected)
            continue;
        // A relayed player is reached through the proxy: the call goes to m_ProxyAddress and the
        // player's own address travels with it as the final target.
        if (entry.relayed) {
            if (!m_Peer->RelayedRPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                    m_ProxyAddress, timestamp, netkit::ID_RELAY_TO_CLIENT, entry.address))
                ErrorLog(__FILE__, __LINE__, "Couldn't send RPC function '%s' through proxy\n", name);
        } else if (!m_Peer->RPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                entry.address, false, timestamp)) {
            // A failed send is logged and the loop goes on, so one unreachable player does not
            // keep the message from the rest.
            ErrorLog(__FILE__, __LINE__, "Couldn't send RPC function '%s'\n", name);
        }
    }
}

void NetworkManager::SendRPCToEntry(const char* name, const netkit::BitStream& payload, int group,
                                    const NetworkPlayerEntry& entry, std::int64_t timestamp)
{
    // A group masked out for this entry is dropped silently and does not count as a failed send.
    if ((entry.sendMask & GroupBit(group)) == 0)
        return;
    bool sent;
    // There are three routes. A client using the proxy relays towards the server, a server relays
    // towards a client that came through the proxy, and everything else goes directly. The two
    // relayed routes differ in their relay ID, which gives the direction.
    if (IsClient() && m_UseProxy) {
        VerboseLog(__FILE__, __LINE__, "Client sending specific target RPC '%s' to %s", name,
                   entry.address.ToString().c_str());
        sent = m_Peer->RelayedRPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                  m_ProxyAddress, timestamp, netkit::ID_RELAY_TO_SERVER, entry.address);
    } else if (IsServer() && entry.relayed) {
        VerboseLog(__FILE__, __LINE__, "Server sending specific target RPC '%s' to %s", name,
                   entry.address.ToString().c_str());
        sent = m_Peer->RelayedRPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                                  m_ProxyAddress, timestamp, netkit::ID_RELAY_TO_CLIENT, entry.address);
    } else {
        sent = m_Peer->RPC(name, &payload, netkit::Priority::High, netkit::Reliability::ReliableOrdered, 0,
                           entry.address, false, timestamp);
    }
    if (!sent)
        ErrorLog(__FILE__, __LINE__, "Couldn't send RPC function '%s'\n", name);
}

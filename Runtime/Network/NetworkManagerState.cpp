// The manager's side of state synchronisation: the views' states at each
// send tick, and the state messages (127, 128) that arrive.

#include <utility>
#include <vector>

#include "External/netkit/PacketIds.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/ObjectUnregistrationCount.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"

void NetworkManager::SendStateOfViews()
{
    // Taken first: a script observer may destroy or disable views while its
    // state is being sent. The list is taken from the manager for the tick
    // and given back, so a tick started from inside another would not write
    // over it; a warm tick allocates nothing, and one where nothing it was
    // taken under has changed does not walk the views again.
    ViewsToSend toSend = std::exchange(m_ViewsToSend, ViewsToSend());
    const std::uint64_t unregistrations = GetObjectUnregistrationCount();
    if (!toSend.taken || toSend.listChanges != NetworkView::GetListChangeCount() ||
        toSend.unregistrations != unregistrations || toSend.groupMask != m_SendingGroupMask) {
        toSend.views.clear();
        for (auto* node = m_SyncedViews.front(); node != nullptr && node != m_SyncedViews.end(); node = node->GetNext())
            if ((m_SendingGroupMask & GroupBit(node->GetData()->GetGroup())) != 0)
                toSend.views.push_back({node->GetData(), node->GetData()->GetInstanceID()});
        toSend.listChanges = NetworkView::GetListChangeCount();
        toSend.unregistrations = unregistrations;
        toSend.groupMask = m_SendingGroupMask;
        toSend.taken = true;
    }
    // A client's own address, which lists the machine's interfaces through
    // the kernel: once a tick, and never on a server.
    const bool serverAtStart = IsServer();
    const netkit::PeerAddress own = serverAtStart ? netkit::PeerAddress() : m_Peer->GetInternalAddress();
    for (const ViewToSend& kept : toSend.views) {
        // A kept view is still that view while no object has left the
        // registry; once one has, only its ID can tell.
        NetworkView* view = GetObjectUnregistrationCount() == unregistrations
                                ? kept.view
                                : DynamicCast<NetworkView>(ResolveObjectReference(kept.instanceID));
        if (view == nullptr || !view->IsAddedToManager())
            continue;
        if (IsServer())
            view->SendState(view->GetOwnerAddress(), true);
        else if (!serverAtStart && view->GetOwnerAddress() == own)
            view->SendState(m_ServerAddress, false);
    }
    m_ViewsToSend = std::move(toSend);
}

void NetworkManager::HandleStateMessage(const netkit::Packet& packet, std::uint8_t id)
{
    // A stream of its own: a script observer reading the state may make the
    // manager use its scratch stream.
    netkit::BitStream stream;
    stream.WriteBytes(packet.data(), packet.length());
    std::uint8_t first = 0;
    std::int64_t milliseconds = 0;
    double timestamp = -1.0;
    bool read = stream.Read(first);
    if (read && first == netkit::ID_TIMESTAMP) {
        read = stream.Read(milliseconds) && stream.Read(first);
        timestamp = double(milliseconds) / 1000.0;
    }
    NetworkViewID viewID;
    if (!read || !ReadViewID(stream, viewID)) {
        ErrorLog(__FILE__, __LINE__, "A state message from %s could not be read and was ignored.",
                 packet.systemAddress.ToString().c_str());
        return;
    }
    NetworkView* view = FindViewQuietly(viewID);
    if (view == nullptr) {
        ErrorLog(__FILE__, __LINE__, "Received state update for view id' %s' but the NetworkView doesn't exist",
                 viewID.ToString().c_str());
        return;
    }
    // A sender outside the table has no mask to consult; what it may send is
    // decided below.
    const NetworkPlayerEntry* sender = m_Players.Find(packet.systemAddress);
    if (sender != nullptr && (sender->receiveMask & GroupBit(view->GetGroup())) == 0) {
        InfoLog(__FILE__, __LINE__, "Received state update for view '%s' and ignored it because the channel %d is "
                "disabled.\n", viewID.ToString().c_str(), view->GetGroup());
        return;
    }
    if (MayApplyState(*view, packet.systemAddress))
        view->ReceiveState(stream, timestamp, id, GetPlayerFromAddress(packet.systemAddress));
}

// A client takes state only from the server and never for its own views; a
// server takes a view's state only from the player that owns the view, so no
// client overwrites what another peer owns.
bool NetworkManager::MayApplyState(const NetworkView& view, const netkit::PeerAddress& sender) const
{
    if (IsClient()) {
        if (!view.GetOwnerAddress().IsUnassigned()) {
            ErrorLog(__FILE__, __LINE__,
                     "State update for an object this players owns has been received. Packet was ignored.");
            return false;
        }
        if (sender != m_ServerAddress) {
            ErrorLog(__FILE__, __LINE__,
                     "State update was received from someone else than the server. Packet was ignored. Sender was %s",
                     sender.ToString().c_str());
            return false;
        }
        return true;
    }
    if (sender != view.GetOwnerAddress()) {
        ErrorLog(__FILE__, __LINE__, "State update for view '%s' from %s was dropped: the sender does not own the view.",
                 view.GetViewID().ToString().c_str(), sender.ToString().c_str());
        return false;
    }
    return true;
}

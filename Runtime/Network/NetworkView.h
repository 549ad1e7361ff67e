#pragma once

#include <cstdint>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PeerAddress.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ObservedKind.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"

class NetworkManager;

// The stored form of a view ID: the level prefix is not stored, it is the
// loading level's.
template <> struct SerializeTraits<NetworkViewID>
{
    static constexpr bool kMayContainReferences = false;
    static constexpr std::size_t kMinimumStoredSize = 8;
    static const char* GetTypeString() { return "NetworkViewID"; }
    template <class TransferFunction> static void Transfer(NetworkViewID& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.m_ID, "m_ID");
        transfer.Transfer(data.m_Type, "m_Type");
    }
};

// What a game object is known by across the network: its view ID, the group
// its messages travel in and the peer that owns it. The manager finds views
// through its lists: every view from awake to destruction, and while enabled
// the synchronised or the unsynchronised views.
class NetworkView final : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 148;
    static constexpr const char* kClassName = "NetworkView";
    static constexpr bool kIsAbstract = false;

    enum StateSynchronization { kOff = 0, kReliableDeltaCompressed = 1, kUnreliable = 2 };

    NetworkView(MemLabelId label, ObjectCreationMode mode);
    // Takes the scripting host's announcements of remote procedures.
    static void InitializeClass();

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    // An empty observed reference becomes the game object's transform.
    void Reset() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    // Only stored: the lists follow at the next add to the manager.
    void SetStateSynchronization(int value) { m_StateSynchronization = value; }
    int GetStateSynchronization() const { return m_StateSynchronization; }
    void SetObserved(Component* observed) { m_Observed = observed; }
    Component* GetObserved() const { return m_Observed; }
    // The observed component as scripts name it: by instance ID (0 for none).
    void SetObservedInstanceID(int instanceID) { m_Observed.SetInstanceID(instanceID); }
    int GetObservedInstanceID() const { return m_Observed.GetInstanceID(); }

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // The ID alone; the manager's SetViewID also decides the owner.
    void SetViewIDValue(const NetworkViewID& id) { m_ViewID = id; }
    const netkit::PeerAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const netkit::PeerAddress& address) { m_OwnerAddress = address; }
    int GetGroup() const { return m_Group; }
    // Outside 0-31: an error, and the old group stays.
    void SetGroup(int group);

    // Marks the player (by player ID) in or out of the view's scope; false,
    // logged, when no player with a scope index has the ID.
    bool SetScope(int player, bool relevant);
    // A new or reused scope index: in scope, and for a reused one the full
    // state goes again.
    void ResetScopeIndex(int scopeIndex);
    // After a disconnection: no player has had the full state.
    void ForgetInitialStates();
    bool HasSentInitialState(int scopeIndex) const;

    // The observed component's state to the players that should have it: the
    // full state to those that never had it, else what changed. A server
    // broadcasts to every player but `address` (the owner), a client sends to
    // `address` (the server) alone.
    void SendState(const netkit::PeerAddress& address, bool broadcast);
    // An arriving state message (127 or 128), the stream positioned after the
    // view ID; timestamp in seconds (-1 when none came).
    void ReceiveState(netkit::BitStream& stream, double timestamp, std::uint8_t id, int senderPlayer);

    // A player the view's state goes to, as sending needs it: taken before any
    // script observer runs.
    struct StateRecipient {
        netkit::PeerAddress address;
        bool relayed = false;
    };

    IntrusiveListNode<NetworkView>& GetAllViewsNode() { return m_AllViewsNode; }
    IntrusiveListNode<NetworkView>& GetListNode() { return m_ListNode; }

private:
    // The players that the last walk over the table found holding the full
    // state, and what the walk read beyond the view's own bits (whose changes
    // mark it out of date): while none of it changes, a walk finds the same.
    // Kept only when that walk found no player without the full state.
    struct StateRecipients {
        std::vector<StateRecipient> updates;
        bool current = false;
        std::uint64_t playersVersion = 0;
        netkit::PeerAddress address;
        bool broadcast = false;
        bool client = false;
    };

    // The observed component as last found and its serializer: still good
    // while the observed ID is the same and no object has left the registry.
    struct ObservedCache {
        Component* component = nullptr;
        int instanceID = 0;
        std::uint64_t unregistrations = 0;
        ObservedKind kind = ObservedKind::kUnsupported;
    };

    // Editing only: unassigned and duplicate scene IDs get fresh ones.
    void RepairSceneViewID();
    void SetScopeBit(int scopeIndex, bool relevant);
    // A missing bit counts as in scope, and is set.
    bool IsInScope(int scopeIndex);
    void SetInitialStateSent(int scopeIndex, bool sent);
    // Null when nothing is observed or the observed object is gone.
    Component* ResolveObserved(ObservedKind& kind);
    bool AreStateRecipientsCurrent(const NetworkManager& manager, const netkit::PeerAddress& address,
                                   bool broadcast) const;
    // Walks the players: those with the full state become the update
    // recipients, the others go to `initials` and are marked as having it.
    void FindStateRecipients(const NetworkManager& manager, const netkit::PeerAddress& address, bool broadcast,
                             std::vector<StateRecipient>& initials);
    // What SendState found to send: an update (`update`) to the recipients
    // with the full state, the full state to those without it.
    void SendStateMessages(NetworkManager& manager, Component* observed, ObservedKind kind, bool update,
                           bool broadcast);
    // The message id, time and view, then the observed component's state
    // through a packer over `previous` (delta, null for none) or plain. False
    // when there is nothing the view can serialize; `changed` tells whether
    // any value changed.
    bool BuildStateMessage(NetworkManager& manager, Component* observed, ObservedKind kind,
                           netkit::BitStream& message, std::uint8_t id,
                           const std::vector<std::uint8_t>* previous, std::vector<std::uint8_t>& newState,
                           bool& changed);

    int m_StateSynchronization = kReliableDeltaCompressed;
    PPtr<Component> m_Observed;
    NetworkViewID m_ViewID;
    netkit::PeerAddress m_OwnerAddress;
    int m_Group = 0;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    StateRecipients m_StateRecipients;
    ObservedCache m_ObservedCache;
    KeptStateFrame m_KeptStateFrame;
    bool m_HasReceivedInitialState = false;
    std::vector<std::uint8_t> m_LastSentState;
    std::vector<std::uint8_t> m_LastReceivedState;
    IntrusiveListNode<NetworkView> m_AllViewsNode{this};
    IntrusiveListNode<NetworkView> m_ListNode{this};
};

template <class TransferFunction> void NetworkView::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.Transfer(m_StateSynchronization, "m_StateSynchronization");
    transfer.Transfer(m_Observed, "m_Observed");
    transfer.Transfer(m_ViewID, "m_ViewID");
}

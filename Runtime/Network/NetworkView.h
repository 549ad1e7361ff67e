#pragma once

#include <cstdint>
#include <vector>

#include "External/netkit/BitStream.h"
#include "External/netkit/PeerAddress.h"
#include "Runtime/BaseClasses/ObjectUnregistrationCount.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkViewID.h"
#include "Runtime/Network/ObservedKind.h"
#include "Runtime/Network/ObservedStateUnchanged.h"
#include "Runtime/Serialize/SerializeTraits.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"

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
    // Moves on whenever a view joins or leaves the manager's synchronisation
    // lists or changes group: a list of views to send taken earlier still
    // stands while it has not moved and no object has left the registry.
    static std::uint64_t GetListChangeCount() { return s_ListChanges; }

private:
    static std::uint64_t s_ListChanges;

    // The players that the last walk over the table found holding the full
    // state, and what the walk read beyond the view's own bits (whose changes
    // mark it out of date): while none of it changes, a walk finds the same.
    // Kept only when that walk found no player without the full state.
    struct StateRecipients {
        std::uint64_t playersVersion = 0;
        netkit::PeerAddress address;
        bool current = false;
        bool broadcast = false;
        bool client = false;
        // Whether the walk found any: a steady send reads this, not the list,
        // so the list sits last, past the lines such a send touches.
        bool hasUpdates = false;
        std::vector<StateRecipient> updates;
    };

    // The observed component as last found and its serializer: still good
    // while the observed ID is the same and no object has left the registry.
    struct ObservedCache {
        Component* component = nullptr;
        std::uint64_t unregistrations = 0;
        int instanceID = 0;
        ObservedKind kind = ObservedKind::kUnsupported;
    };

    // Editing only: unassigned and duplicate scene IDs get fresh ones.
    void RepairSceneViewID();
    void SetScopeBit(int scopeIndex, bool relevant);
    // A missing bit counts as in scope, and is set.
    bool IsInScope(int scopeIndex);
    void SetInitialStateSent(int scopeIndex, bool sent);
    // Whether the kept observed component is still the observed one. The
    // count first: the component read after it stays in a register.
    bool IsObservedCacheCurrent() const
    {
        return m_ObservedCache.unregistrations == GetObjectUnregistrationCount() &&
               m_ObservedCache.component != nullptr && m_ObservedCache.instanceID == m_Observed.GetInstanceID();
    }
    // Null when nothing is observed or the observed object is gone.
    Component* ResolveObserved(ObservedKind& kind);
    bool AreStateRecipientsCurrent(const NetworkManager& manager, const netkit::PeerAddress& address,
                                   bool broadcast) const;
    // Walks the players: those with the full state become the update
    // recipients, the others go to `initials` and are marked as having it.
    void FindStateRecipients(const NetworkManager& manager, const netkit::PeerAddress& address, bool broadcast,
                             std::vector<StateRecipient>& initials);
    // SendState past its steady case: `recipientsKept` when the kept
    // recipients are current, `knownChanged` when the kept observed
    // component was found changed since the state last sent.
    [[gnu::noinline]] void SendStateIfNeeded(NetworkManager& manager, const netkit::PeerAddress& address,
                                             bool broadcast, bool recipientsKept, bool knownChanged);
    // An update of an observed transform, the kept recipients and observed
    // component current; under delta compression the transform has been
    // found changed since the state last sent.
    [[gnu::noinline]] void SendTransformUpdate(NetworkManager& manager, const netkit::PeerAddress& address,
                                               bool broadcast);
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

    // The state just sent becomes the last-sent state, copied into the view
    // too when it is a transform's.
    void KeepLastSentState(std::vector<std::uint8_t>& sent);

    // What every send tick reads, side by side and right after the added
    // flag, the last-sent state's bytes among them, so that a steady send
    // reads the view and its observed transform and no other heap block.
    // The update list, which such a send does not read, comes after them.
    int m_StateSynchronization = kReliableDeltaCompressed;
    PPtr<Component> m_Observed;
    netkit::PeerAddress m_OwnerAddress;
    ObservedCache m_ObservedCache;
    // Equal to m_LastSentState's bytes whenever m_LastSentCopied is set, and
    // set whenever those are a transform's: every change of the last-sent
    // state goes through KeepLastSentState or the transform update.
    bool m_LastSentCopied = false;
    std::uint8_t m_LastSentCopy[kTransformStateSize];
    StateRecipients m_StateRecipients;
    std::vector<std::uint8_t> m_LastSentState;

    NetworkViewID m_ViewID;
    int m_Group = 0;
    std::vector<bool> m_InitialStateSent;
    std::vector<bool> m_Scope;
    KeptStateFrame m_KeptStateFrame;
    bool m_HasReceivedInitialState = false;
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

// Inline, as is the send's steady case below: the send tick's loop then
// tells a steady view with no call.
inline bool NetworkView::AreStateRecipientsCurrent(const NetworkManager& manager,
                                                   const netkit::PeerAddress& address, bool broadcast) const
{
    const StateRecipients& cached = m_StateRecipients;
    return cached.current && cached.playersVersion == manager.GetPlayerTableVersion() && cached.address == address &&
           cached.broadcast == broadcast && cached.client == manager.IsClient();
}

inline void NetworkView::SendState(const netkit::PeerAddress& address, bool broadcast)
{
    NetworkManager& manager = *GetNetworkManager();
    const bool recipientsKept = AreStateRecipientsCurrent(manager, address, broadcast);
    bool knownChanged = false;
    // Most views at most ticks: every kept recipient holds the full state and
    // the kept observed component still has the values last sent. Told here
    // with nothing looked up and no scratch touched.
    if (recipientsKept) {
        if (!m_StateRecipients.hasUpdates)
            return;
        const bool delta = m_StateSynchronization == kReliableDeltaCompressed;
        if (IsObservedCacheCurrent()) {
            if (delta && IsObservedTransformUnchanged(m_ObservedCache.component, m_ObservedCache.kind,
                                                      m_LastSentCopied ? m_LastSentCopy : nullptr))
                return;
            if (m_ObservedCache.kind == ObservedKind::kTransform) {
                SendTransformUpdate(manager, address, broadcast);
                return;
            }
            knownChanged = delta;
        }
    }
    SendStateIfNeeded(manager, address, broadcast, recipientsKept, knownChanged);
}

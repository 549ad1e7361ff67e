#pragma once

#include <cstdint>

#include "External/netkit/PeerAddress.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Network/NetworkViewID.h"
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

    const NetworkViewID& GetViewID() const { return m_ViewID; }
    // The ID alone; the manager's SetViewID also decides the owner.
    void SetViewIDValue(const NetworkViewID& id) { m_ViewID = id; }
    const netkit::PeerAddress& GetOwnerAddress() const { return m_OwnerAddress; }
    void SetOwnerAddress(const netkit::PeerAddress& address) { m_OwnerAddress = address; }
    int GetGroup() const { return m_Group; }
    // Outside 0-31: an error, and the old group stays.
    void SetGroup(int group);

    IntrusiveListNode<NetworkView>& GetAllViewsNode() { return m_AllViewsNode; }
    IntrusiveListNode<NetworkView>& GetListNode() { return m_ListNode; }

private:
    // Editing only: unassigned and duplicate scene IDs get fresh ones.
    void RepairSceneViewID();

    int m_StateSynchronization = kReliableDeltaCompressed;
    PPtr<Component> m_Observed;
    NetworkViewID m_ViewID;
    netkit::PeerAddress m_OwnerAddress;
    int m_Group = 0;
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

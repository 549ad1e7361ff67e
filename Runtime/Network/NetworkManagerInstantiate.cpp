// Network instantiation: a registered prefab cloned on every peer, its
// network views named by the same IDs everywhere.

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/AwakeQueue.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Network/NetworkCodings.h"
#include "Runtime/Network/NetworkManager.h"
#include "Runtime/Network/NetworkMessages.h"
#include "Runtime/Network/NetworkView.h"
#include "Runtime/Network/RPCArguments.h"
#include "Runtime/Serialize/CloneObject.h"

namespace {

// Clones a registered prefab here and on the other peers, giving matching network views the same
// IDs. NetworkInstantiate fills a payload with the asset GUID, pose and fresh view IDs, sends it
// and clones locally; ReceiveNetworkInstantiate does the same from a received payload, and a
// server also relays and buffers it. Both end in InstantiateFromPayload, which names the views
// before any Awake runs. View IDs are matched by position alone, so the walk order over the prefab
// must be the same on all peers.
constexpr std::uint8_t kWholeGameObject = 255;

// Each game object's components in order, then its children in order, depth
// first: the order in which every peer names the views.
template <class Visit> void WalkComponents(GameObject& gameObject, Visit& visit)
{
    // The count is read again at each turn and empty slots are skipped, so a missing component
    // does not end the walk.
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
        if (Component* component = gameObject.GetComponentAtIndex(i))
            visit(*component);
    // Children are reached through the transform, so an object without one ends its branch here.
    auto* transform = gameObject.QueryComponent<Transform>();
    if (transform == nullptr)
        return;
    for (int i = 0; i < transform->GetChildrenCount(); ++i)
        if (Transform* child = transform->GetChild(i))
            if (GameObject* childObject = child->GetGameObject())
                WalkComponents(*childObject, visit);
}

// Returns instance IDs, not pointers, so a caller that runs scripts in between can look each
// object up again and notice that it is gone. Derived classes are included.
std::vector<int> InstanceIDsOfClass(GameObject& gameObject, int classID)
{
    std::vector<int> found;
    auto visit = [&](Component& component) {
        if (component.IsDerivedFromClassID(classID))
            found.push_back(component.GetInstanceID());
    };
    WalkComponents(gameObject, visit);
    return found;
}

// Leads from a component to its owner and from a game object to itself; an object of another kind
// gives null.
GameObject* GameObjectOf(Object* object)
{
    if (auto* component = DynamicCast<Component>(object))
        return component->GetGameObject();
    return DynamicCast<GameObject>(object);
}

}  // namespace

// Returns the local clone, or null when not connected, when the object is not a registered prefab
// or when the payload cannot be written. Nothing has been sent in those cases.
Object* NetworkManager::NetworkInstantiate(Object& prefab, const Vector3f& position, const Quaternionf& rotation,
                                           int group)
{
    if (m_PeerType == kDisconnected) {
        ErrorLog(__FILE__, __LINE__, "Failed Network.Instantiate because we are not connected.");
        return nullptr;
    }
    GameObject* gameObject = GameObjectOf(&prefab);
    if (gameObject == nullptr) {
        ErrorLog(__FILE__, __LINE__, "The prefab '%s' reference must be a component or game object.", prefab.GetName());
        return nullptr;
    }
    // The table is keyed by the game object's instance ID, so a component passed as the prefab is
    // looked up through its owner.
    const auto asset = m_PrefabToAsset.find(gameObject->GetInstanceID());
    if (asset == m_PrefabToAsset.end()) {
        ErrorLog(__FILE__, __LINE__, "The object %s must be a prefab in the project view.", gameObject->GetName());
        return nullptr;
    }
    std::uint8_t componentIndex = kWholeGameObject;
    // The last part of the condition skips the loop when the game object itself was passed, which
    // leaves 255. For a component, its place is sent: the third one gives 2.
    for (int i = 0; i < gameObject->GetComponentCount() && &prefab != gameObject; ++i)
        if (gameObject->GetComponentAtIndex(i) == &prefab)
            componentIndex = std::uint8_t(i);

    NetworkInstantiatePayload instantiation;
    instantiation.group = std::uint32_t(group);
    std::copy(std::begin(asset->second.data), std::end(asset->second.data), instantiation.assetGUID);
    instantiation.componentIndex = componentIndex;
    instantiation.position[0] = position.x;
    instantiation.position[1] = position.y;
    instantiation.position[2] = position.z;
    instantiation.rotation[0] = rotation.x;
    instantiation.rotation[1] = rotation.y;
    instantiation.rotation[2] = rotation.z;
    instantiation.rotation[3] = rotation.w;
    // One ID for each network view in the prefab, in walk order. A root view and two child views
    // make three IDs, which the receivers hand out in the same order.
    instantiation.viewIDs.resize(InstanceIDsOfClass(*gameObject, NetworkView::kClassID).size());
    for (NetworkViewID& id : instantiation.viewIDs)
        id = AllocateViewID();
    netkit::BitStream payload;
    if (!instantiation.Write(payload))
        return nullptr;

    // A client sends to the server alone, which passes the call on in ReceiveNetworkInstantiate. A
    // server sends to all itself and buffers the call, so that players who join later can be given
    // it too.
    if (IsClient()) {
        SendRPCToServer(kNetworkInstantiateRPC, payload, group);
    } else {
        SendRPCToAll(kNetworkInstantiateRPC, payload, group, netkit::PeerAddress::Unassigned(), m_Peer->GetTime());
        const std::vector<NetworkViewID>& ids = instantiation.viewIDs;
        AddToRPCBuffer(kNetworkInstantiateRPC, ids.empty() ? NetworkViewID::Unassigned() : ids.front(), m_PlayerID,
                       group, payload);
    }
    // The local clone takes the same path as a received one, so both sides name views and notify
    // scripts alike.
    return InstantiateFromPayload(instantiation, m_Peer->GetInternalAddress(), m_Peer->GetTime());
}

// Checks the payload and the group before anything is cloned. On a server a refused call is also
// neither relayed nor buffered.
void NetworkManager::ReceiveNetworkInstantiate(const netkit::RpcCall& call)
{
    netkit::BitStream payload = netkit::BitStream::WithBits(call.payload, call.bitLength);
    // The view-ID count is believed only as far as the bits that follow can
    // hold that many IDs: nothing is allocated or cloned for a larger one.
    NetworkInstantiatePayload instantiation;
    if (!instantiation.Read(payload)) {
        ErrorLog(__FILE__, __LINE__,
                 "Network.Instantiate from %s was dropped: its payload does not read or announces more view IDs "
                 "than it holds",
                 call.sender.ToString().c_str());
        return;
    }
    const int group = int(instantiation.group);
    if (!MayReceiveGroup(call.sender, group)) {
        InfoLog(__FILE__, __LINE__, "Network.Instantiate was ignored since the group of the network view is disabled.");
        return;
    }
    InstantiateFromPayload(instantiation, call.sender, call.timestamp);
    if (IsServer()) {
        // Reading moved the pointer through the payload, so it is rewound before the same bits are
        // sent on.
        payload.ResetReadPointer();
        // The sender's address is passed where the server's own call passes Unassigned, because
        // the sender has already made its clone. Its timestamp is kept, not replaced by the time
        // of relaying.
        SendRPCToAll(kNetworkInstantiateRPC, payload, group, call.sender, call.timestamp);
        // Buffered under the player who made the call, not under the server.
        AddToRPCBuffer(kNetworkInstantiateRPC, NetworkViewID::Unassigned(), GetPlayerFromAddress(call.sender), group,
                       payload);
    }
}

// Clones the prefab, names its views, wakes it and then tells its scripts. The result is null if
// the asset or component cannot be found, or if the clone did not survive its own Awake.
Object* NetworkManager::InstantiateFromPayload(const NetworkInstantiatePayload& instantiation,
                                               const netkit::PeerAddress& sender, std::int64_t timestamp)
{
    GUID asset;
    std::copy(std::begin(instantiation.assetGUID), std::end(instantiation.assetGUID), asset.data);
    const auto prefabEntry = m_AssetToPrefab.find(asset);
    if (prefabEntry == m_AssetToPrefab.end()) {
        ErrorLog(__FILE__, __LINE__,
                 "Network.Instantiate on the receiving client failed because the asset couldn't be found in the "
                 "project");
        return nullptr;
    }
    GameObject* prefab = prefabEntry->second.Resolve();
    if (prefab == nullptr) {
        ErrorLog(__FILE__, __LINE__, "Network.Instantiate sent component but found asset is not a prefab.");
        return nullptr;
    }
    Object* source = prefab;
    if (instantiation.componentIndex != kWholeGameObject) {
        // The index comes from the payload, so it is checked against this peer's copy of the
        // prefab. An index past the end and an empty slot both end in the error below.
        source = instantiation.componentIndex < prefab->GetComponentCount()
                     ? prefab->GetComponentAtIndex(instantiation.componentIndex)
                     : nullptr;
        if (source == nullptr) {
            ErrorLog(__FILE__, __LINE__, "Network.Instantiate component index is out of bounds.");
            return nullptr;
        }
    }

    // Holds back the clone's Awake calls until its views have their network IDs. Otherwise scripts
    // could use a view in Awake before it has the ID the other peers know it by.
    AwakeQueue awake;
    const Vector3f position(instantiation.position[0], instantiation.position[1], instantiation.position[2]);
    const Quaternionf rotation(instantiation.rotation[0], instantiation.rotation[1], instantiation.rotation[2],
                               instantiation.rotation[3]);
    Object* clone = InstantiateWithoutAwake(*source, position, rotation, awake);
    GameObject* cloneObject = GameObjectOf(clone);
    if (cloneObject == nullptr) {
        // The queue is still run on this early exit, so whatever was cloned does not stay half
        // loaded.
        awake.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
        return nullptr;
    }
    const std::vector<int> views = InstanceIDsOfClass(*cloneObject, NetworkView::kClassID);
    // The shorter list decides. With three views and two IDs, the first two are named and the
    // third is left as cloned; the mismatch is logged and the clone is kept.
    const std::size_t named = std::min(views.size(), instantiation.viewIDs.size());
    for (std::size_t i = 0; i < named; ++i)
        SetViewID(*static_cast<NetworkView*>(LookUpLoadedObject(views[i])), instantiation.viewIDs[i]);
    if (views.size() != instantiation.viewIDs.size())
        ErrorLog(__FILE__, __LINE__,
                 "Network.Instantiate received non-matching number of view id's as contained in prefab");

    // Both IDs are taken before Awake runs, because scripts may destroy the clone there and leave
    // the pointers dangling. After that the objects are reached by lookup alone.
    const int cloneID = clone->GetInstanceID();
    const int cloneObjectID = cloneObject->GetInstanceID();
    awake.AwakeAll(kInstantiateOrCreateFromCodeAwakeFromLoad);
    if (auto* awakened = DynamicCast<GameObject>(LookUpLoadedObject(cloneObjectID)))
        SendOnNetworkInstantiate(*awakened, RPCMessageInfo{double(timestamp) / 1000.0, GetPlayerFromAddress(sender),
                                                           NetworkViewID::Unassigned()});
    return LookUpLoadedObject(cloneID);
}

// Calls OnNetworkInstantiate on the scripts of the clone and its children, in walk order. The list
// of IDs is made once beforehand, so scripts added during the calls are not visited.
void NetworkManager::SendOnNetworkInstantiate(GameObject& clone, const RPCMessageInfo& info)
{
    // Copied into a string, because the clone may be destroyed by a script before a later log line
    // needs its name.
    const std::string name = clone.GetName();
    // Scripts run here may destroy others of the clone: each is found again.
    for (const int scriptID : InstanceIDsOfClass(clone, MonoBehaviour::kClassID)) {
        auto* script = DynamicCast<MonoBehaviour>(LookUpLoadedObject(scriptID));
        if (script == nullptr)
            continue;
        if (script->GetScript() == nullptr) {
            ErrorLog(__FILE__, __LINE__, "Network instantiated object, %s, has a missing script component attached",
                     name.c_str());
            continue;
        }
        // A script without this method is passed over in silence. The others are called like an
        // RPC with an empty argument stream, so the message info is all they are given.
        if (MonoMethod* method = script->GetCachedMethod(kSlotOnNetworkInstantiate)) {
            netkit::BitStream empty;
            InvokeScriptMethodAsRPC(scriptID, DescribeRPCMethod(method), "OnNetworkInstantiate", empty, info);
        }
    }
}

#include "Runtime/BaseClasses/GameObject.h"

#include <algorithm>
#include <unordered_map>
#include <vector>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ChildGameObjects.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/BaseClasses/WatchedObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Utilities/StringUtility.h"

namespace
{
constexpr unsigned kLayerCount = 32;
// Components that turn out to belong to another game object are hidden and
// left unsaved, so they neither show up nor get written with this one.
constexpr int kForeignComponentHideFlags = 13;

using ComponentRefs = std::vector<WatchedObject<Component>>;

ComponentRefs ListedComponents(const GameObject& gameObject)
{
    ComponentRefs components;
    components.reserve(static_cast<std::size_t>(gameObject.GetComponentCount()));
    for (int i = 0; i < gameObject.GetComponentCount(); ++i)
    {
        if (Component* component = gameObject.GetComponentAtIndex(i))
            components.emplace_back(*component);
    }
    return components;
}

// The component, while it is alive and still listed by the game object.
Component* StillListed(const GameObject& gameObject, const WatchedObject<Component>& watched)
{
    Component* component = watched.Get();
    return component != nullptr && gameObject.GetComponentIndex(component) != -1 ? component : nullptr;
}

// Visits each component the game object lists when the walk begins and still
// lists, alive, at its turn. Visits reach scripts, which may remove components
// or destroy the game object: the walk ends then, answering false.
template <class Visit> bool ForEachComponentCallingOut(GameObject& gameObject, Visit visit)
{
    const WatchedObject<GameObject> walked(gameObject);
    for (const WatchedObject<Component>& watched : ListedComponents(gameObject))
    {
        if (Component* component = StillListed(gameObject, watched))
        {
            visit(*component);
            if (walked.IsDestroyed())
                return false;
        }
    }
    return true;
}

// Deactivations under way, by game object ID: the components still to hear.
// A handler may destroy the game object, or one that a recursive deactivation
// has marked inactive and not reached yet, before all of them have heard; the
// destruction carries the deactivation on, so each hears once. The entries
// live only while a walk is under way, so they are kept here rather than on
// every game object. Main thread only.
std::unordered_map<int, ComponentRefs>& OwedDeactivations()
{
    static auto* owed = new std::unordered_map<int, ComponentRefs>();
    return *owed;
}

void OweDeactivations(GameObject& gameObject)
{
    OwedDeactivations().try_emplace(gameObject.GetInstanceID(), ListedComponents(gameObject));
}

// False when a component's handler destroyed the game object.
bool DeactivateOwedComponents(GameObject& gameObject, int deactivateMode)
{
    const int instanceID = gameObject.GetInstanceID();
    const WatchedObject<GameObject> walked(gameObject);
    std::unordered_map<int, ComponentRefs>& owed = OwedDeactivations();
    // Looked up afresh each turn: the handlers may carry the walk on themselves.
    for (auto entry = owed.find(instanceID); entry != owed.end() && !entry->second.empty();
         entry = owed.find(instanceID))
    {
        const WatchedObject<Component> watched = entry->second.front();
        entry->second.erase(entry->second.begin());
        if (Component* component = StillListed(gameObject, watched))
        {
            component->Deactivate(deactivateMode);
            if (walked.IsDestroyed())
                return false;
        }
    }
    owed.erase(instanceID);
    gameObject.UpdateActiveGONode();
    return true;
}
} // namespace

GameObject::GameObject(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

GameObject::~GameObject()
{
    m_ActiveGONode.Unlink();
}

ActiveGameObjectLists GetActiveGameObjectLists()
{
    static GameObjectList tagged;
    static GameObjectList untagged;
    return {tagged, untagged};
}

template <class TransferFunction> void GameObject::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    // Clones are wired to their own components separately.
    if ((transfer.GetFlags() & kSkipHierarchyLinks) == 0)
        transfer.Transfer(m_Component, "m_Component", kHierarchyLinkMetaFlags);
    transfer.TransferWithTypeString(m_Layer, "m_Layer", "UInt32");
    transfer.Transfer(m_Name, "m_Name");
    transfer.Transfer(m_Tag, "m_Tag");
    transfer.Transfer(m_IsActive, "m_IsActive");
}

IMPLEMENT_OBJECT_SERIALIZE(GameObject)

void GameObject::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    SetupSupportedMessages();
    UpdateActiveGONode();
}

void GameObject::Reset()
{
    Super::Reset();
    m_Layer = 0;
    m_Tag = 0;
}

void GameObject::SetName(const char* name)
{
    m_Name.assign(name != nullptr ? name : "");
}

void GameObject::ClearCopiedLinks()
{
    // Emptied first, so clearing the hide flags reaches none of the source's
    // components.
    m_Component.clear();
    Super::ClearCopiedLinks();
}

void GameObject::SetHideFlags(int flags)
{
    Super::SetHideFlags(flags);
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            component->SetHideFlags(flags);
    }
}

Component* GameObject::GetComponentAtIndex(int index) const
{
    return m_Component[index].component.Resolve();
}

int GameObject::CountDerivedComponents(int classID) const
{
    return static_cast<int>(std::count_if(m_Component.begin(), m_Component.end(), [classID](const ComponentPair& entry) {
        return IsDerivedFrom(entry.classID, classID);
    }));
}

int GameObject::GetComponentIndex(const Component* component) const
{
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (GetComponentAtIndex(i) == component)
            return i;
    }
    return -1;
}

void GameObject::EraseComponentEntry(int index)
{
    std::copy(m_Component.begin() + index + 1, m_Component.end(), m_Component.begin() + index);
    m_Component.SetSize(m_Component.size() - 1);
}

void GameObject::AddComponentInternal(Component* component)
{
    ComponentPair& entry = m_Component.GrowByOne();
    entry.classID = component->GetClassID();
    entry.component = component;
    component->SetHideFlags(GetHideFlags());
    component->SetGameObjectInternal(this);
    component->FinishLoad(IsActive() ? kActivateAwakeFromLoad : kDefaultAwakeFromLoad);
    MessageData data = MessageData::FromPointer(component, Component::kClassID);
    SendMessageToComponents(kOnDidAddComponent, data);
    SetupSupportedMessages();
}

void GameObject::AppendComponentEntryForClone(int classID, Component* component)
{
    ComponentPair& entry = m_Component.GrowByOne();
    entry.classID = classID;
    entry.component = component;
}

void GameObject::RemoveComponentAtIndex(int index)
{
    Component* component = GetComponentAtIndex(index);
    EraseComponentEntry(index);
    if (component != nullptr)
        component->SetGameObjectInternal(nullptr);
    SetupSupportedMessages();
}

void GameObject::Activate()
{
    if (IsActive())
        return;
    if (IsPersistent())
    {
        QUORVA_OBJECT_ERROR(FormatString("GameObjects stored in assets can not be made active! (%s)", GetName()), this);
        return;
    }
    m_IsActive = 1;
    // A deactivation this interrupts owes nothing more.
    OwedDeactivations().erase(GetInstanceID());
    // A component added meanwhile is woken as it is attached.
    const bool alive = ForEachComponentCallingOut(*this, [this](Component& component) {
        component.SetGameObjectInternal(this);
        component.FinishLoad(kActivateAwakeFromLoad);
    });
    if (alive)
        UpdateActiveGONode();
}

void GameObject::Deactivate(int deactivateMode)
{
    if (!IsActive())
        return;
    m_IsActive = 0;
    OweDeactivations(*this);
    DeactivateOwedComponents(*this, deactivateMode);
}

// Handlers cannot free this game object while it is destroying: a destroy
// request on it is refused, and one on an ancestor leaves it to this call.
void GameObject::WillDestroyGameObject()
{
    m_IsDestroying = true;
    if (IsActive())
        Deactivate(kWillDestroyGameObjectDeactivate);
    else
        DeactivateOwedComponents(*this, kWillDestroyGameObjectDeactivate);
    ForEachComponentCallingOut(*this, [](Component& component) { component.WillDestroyComponent(); });
}

// Every flag of the hierarchy is set before any component hears of the change,
// so components that look at their relatives see the final state.
void GameObject::SetActiveRecursively(bool state)
{
    SetActiveFlagRecursively(state);
    NotifyComponentsRecursively(state);
}

void GameObject::SetActiveFlagRecursively(bool state)
{
    ForEachChildGameObject(*this, [state](GameObject& child) { child.SetActiveFlagRecursively(state); });
    m_IsActive = state ? 1 : 0;
    if (state)
        OwedDeactivations().erase(GetInstanceID());
    else
        OweDeactivations(*this);
}

void GameObject::NotifyComponentsRecursively(bool state)
{
    if (!ForEachChildGameObject(*this, [state](GameObject& child) { child.NotifyComponentsRecursively(state); }))
        return;
    if (!state)
    {
        DeactivateOwedComponents(*this, kNormalDeactivate);
        return;
    }
    const bool alive = ForEachComponentCallingOut(*this, [this](Component& component) {
        component.SetGameObjectInternal(this);
        component.FinishLoad(kActivateAwakeFromLoad);
    });
    if (alive)
        UpdateActiveGONode();
}

void GameObject::SetLayer(int layer)
{
    // Taken unsigned, so negative layers are out of range too.
    if (static_cast<unsigned>(layer) >= kLayerCount)
    {
        QUORVA_OBJECT_ERROR("A game object can only be in one layer. The layer needs to be in the range [0...31]",
                            this);
        return;
    }
    m_Layer = static_cast<unsigned>(layer);
    MessageData data;
    SendMessageToComponents(kOnLayersChanged, data);
}

void GameObject::SetTag(int tag)
{
    m_Tag = static_cast<std::uint16_t>(tag);
    UpdateActiveGONode();
    MessageData data;
    SendMessageToComponents(kOnLayersChanged, data);
}

std::uint32_t GameObject::GetSupportedMessages()
{
    if (m_SupportedMessages == kSupportedMessagesNotComputed)
        return UpdateSupportedMessages();
    return m_SupportedMessages;
}

std::uint32_t GameObject::UpdateSupportedMessages()
{
    m_SupportedMessages = 0;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            m_SupportedMessages |= static_cast<std::uint32_t>(component->GetSupportedMessages());
    }
    return m_SupportedMessages;
}

void GameObject::SetupSupportedMessages()
{
    const std::uint32_t previous = m_SupportedMessages;
    m_SupportedMessages = kSupportedMessagesNotComputed;
    if (m_IsDestroying || !IsActive())
        return;
    const std::uint32_t current = UpdateSupportedMessages();
    if (current == previous)
        return;
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        if (Component* component = GetComponentAtIndex(i))
            component->SupportedMessagesDidChange(static_cast<int>(current));
    }
}

void GameObject::UpdateActiveGONode()
{
    m_ActiveGONode.Unlink();
    if (!IsActive())
        return;
    const ActiveGameObjectLists lists = GetActiveGameObjectLists();
    (m_Tag != 0 ? lists.tagged : lists.untagged).PushBack(m_ActiveGONode);
}

void GameObject::SendMessageToComponents(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int instanceID = GetInstanceID();
    // Handlers may add components; those hear the message in this same loop.
    // A handler may also destroy this game object, which ends the walk.
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        if (Component* component = GetComponentAtIndex(i))
        {
            handler.HandleMessage(component, classID, message.messageID, data);
            if (!IsObjectAlive(instanceID, this))
                return;
        }
    }
}

bool GameObject::WillHandleMessage(const MessageIdentifier& message)
{
    const MessageHandler& handler = GetMessageHandler();
    for (int i = 0; i < GetComponentCount(); ++i)
    {
        const int classID = m_Component[i].classID;
        if (!handler.HasMessageCallback(classID, message.messageID))
            continue;
        Component* component = GetComponentAtIndex(i);
        if (component != nullptr && handler.WillHandleMessage(component, classID, message.messageID))
            return true;
    }
    return false;
}

void GameObject::CheckConsistency()
{
    Super::CheckConsistency();
    RemoveUnloadableComponents();
    for (int i = 0; i < GetComponentCount(); ++i)
        GetComponentAtIndex(i);
    RepairComponentOwners();
    if (GetComponentExact(Transform::kClassID) == nullptr)
    {
        QUORVA_OBJECT_ERROR("Transform component could not be found on game object. Adding one!", this);
        CreateComponent(*this, Transform::kClassID, nullptr, nullptr);
    }
    SetupSupportedMessages();
}

void GameObject::RemoveUnloadableComponents()
{
    for (int i = 0; i < GetComponentCount();)
    {
        const int instanceID = m_Component[i].component.GetInstanceID();
        if (LookUpLoadedObject(instanceID) != nullptr || IsObjectAvailable(instanceID))
        {
            ++i;
            continue;
        }
        QUORVA_OBJECT_ERROR(FormatString("Component %s could not be loaded when loading game object. Cleaning up!",
                                         ClassIDToString(m_Component[i].classID).c_str()),
                            this);
        EraseComponentEntry(i);
    }
}

void GameObject::RepairComponentOwners()
{
    for (int i = 0; i < GetComponentCount();)
    {
        Component* component = GetComponentAtIndex(i);
        if (component == nullptr)
        {
            QUORVA_OBJECT_ERROR("Failed to load component (" + ClassIDToString(m_Component[i].classID) +
                                    ")! Removing it!",
                                this);
            EraseComponentEntry(i);
            continue;
        }
        GameObject* owner = component->GetGameObject();
        if (owner == this)
        {
            ++i;
            continue;
        }
        if (owner == nullptr)
        {
            // Examined again: the repaired link now leads here.
            component->SetGameObjectInternal(this);
            QUORVA_OBJECT_ERROR("Component (" + component->GetClassName() + ") has a broken GameObject reference. Fixing!",
                                this);
            continue;
        }
        QUORVA_OBJECT_ERROR("Failed to load component (" + component->GetClassName() + ")! Removing it!", this);
        component->SetHideFlags(kForeignComponentHideFlags);
        EraseComponentEntry(i);
    }
}

#pragma once

#include <cstdint>
#include <string>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/Serialize/SerializeUtility.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class Component;
struct MessageData;
struct MessageIdentifier;

// One entry of a game object's component list. The class ID sits beside the
// reference so that lookups and message tests never touch (or load) the
// component itself.
struct ComponentPair
{
    int classID = 0;
    ImmediatePtr<Component> component;
};

// A named node of the scene: an ordered component list, a layer, a tag and an
// active flag. Active game objects are linked into one of two engine-wide
// lists (tagged and untagged), which the tag and path searches walk.
class GameObject : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 1;
    static constexpr const char* kClassName = "GameObject";
    static constexpr bool kIsAbstract = false;

    // Bits of the supported-message mask.
    enum SupportedMessageBits
    {
        kSupportsCollisionStay = 1,
        kSupportsCollisionEnterExit = 2,
        kSupportsTransformChanged = 8,
        kSupportsWillRenderObject = 16
    };
    static constexpr std::uint32_t kSupportedMessagesNotComputed = 0xFFFFFFFFu;

    // Deactivate modes passed on to the components.
    enum DeactivateMode
    {
        kNormalDeactivate = 0,
        kWillDestroySingleComponentDeactivate = 2,
        kWillDestroyGameObjectDeactivate = 3
    };

    GameObject(MemLabelId label, ObjectCreationMode mode);
    ~GameObject() override;

    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void Reset() override;
    const char* GetName() const override { return m_Name.c_str(); }
    void SetName(const char* name) override;
    void ClearCopiedLinks() override;
    int GetClassID() const override { return kClassID; }
    void SetHideFlags(int flags) override;
    DECLARE_OBJECT_SERIALIZE()

    int GetComponentCount() const { return static_cast<int>(m_Component.size()); }
    // Null when the component cannot be resolved.
    Component* GetComponentAtIndex(int index) const;
    int GetComponentClassIDAtIndex(int index) const { return m_Component[index].classID; }
    Component* GetComponentExact(int classID) const;
    // The earliest entry whose class derives from classID (or is it).
    Component* QueryComponent(int classID) const;
    template <class T> T* QueryComponent() const { return static_cast<T*>(QueryComponent(T::kClassID)); }
    int CountDerivedComponents(int classID) const;
    int GetComponentIndex(const Component* component) const;

    // The primitives under the component rules, which check requirements and
    // uniqueness first. The index must be valid.
    void AddComponentInternal(Component* component);
    void RemoveComponentAtIndex(int index);
    // For a clone that is not yet complete: appends an entry as the cloner
    // built it, empty where the source's component could not be copied. The
    // component hears nothing; the clone's awake sets everything up later.
    void AppendComponentEntryForClone(int classID, Component* component);

    bool IsActive() const { return m_IsActive != 0; }
    void Activate();
    // For a clone that is not yet complete: marks it active without waking
    // its components or joining the active lists, which its awake does later.
    void SetActiveFlagForClone(bool active) { m_IsActive = active ? 1 : 0; }
    void Deactivate(int deactivateMode);
    void SetActiveRecursively(bool state);
    bool IsDestroying() const { return m_IsDestroying; }
    void WillDestroyGameObject();

    unsigned GetLayer() const { return m_Layer; }
    unsigned GetLayerMask() const { return 1u << m_Layer; }
    void SetLayer(int layer);
    int GetTag() const { return m_Tag; }
    void SetTag(int tag);

    // The player keeps no static flag.
    bool IsStatic() const { return false; }
    void SetIsStatic(bool) {}
    bool IsStaticBatchable() const { return false; }

    std::uint32_t GetSupportedMessages();
    std::uint32_t UpdateSupportedMessages();
    void SetupSupportedMessages();

    void UpdateActiveGONode();

    void SendMessageToComponents(const MessageIdentifier& message, MessageData& data);
    bool WillHandleMessage(const MessageIdentifier& message);

private:
    void EraseComponentEntry(int index);
    Component* FindComponent(int classID, bool exact) const;
    void SetActiveFlagRecursively(bool state);
    void NotifyComponentsRecursively(bool state);
    // Entries whose component is gone for good, or not this game object's.
    void RemoveUnloadableComponents();
    void RepairComponentOwners();

    dynamic_array<ComponentPair> m_Component{kMemBaseObject};
    unsigned m_Layer = 0;
    std::uint16_t m_Tag = 0;
    // A byte, so whatever a file holds reads as a valid value.
    std::uint8_t m_IsActive = 0;
    bool m_IsDestroying = false;
    std::uint32_t m_SupportedMessages = 0;
    std::basic_string<char, std::char_traits<char>, STLAllocator<char>> m_Name{STLAllocator<char>(kMemSTL)};
    IntrusiveListNode<GameObject> m_ActiveGONode{this};
};

static_assert(sizeof(ComponentPair::component) == sizeof(void*), "component references are pointer-sized");

using GameObjectList = IntrusiveList<GameObject>;

struct ActiveGameObjectLists
{
    GameObjectList& tagged;
    GameObjectList& untagged;
};
ActiveGameObjectLists GetActiveGameObjectLists();

template <> struct SerializeTraits<ComponentPair>
{
    static constexpr bool kMayContainReferences = true;
    static constexpr std::size_t kMinimumStoredSize = 12;
    static const char* GetTypeString() { return "pair"; }
    template <class TransferFunction> static void Transfer(ComponentPair& data, TransferFunction& transfer)
    {
        transfer.Transfer(data.classID, "first");
        transfer.Transfer(data.component, "second");
    }
};

#include "Runtime/BaseClasses/Component.h"

// Inline: scripts' shortcut getters and component searches ask every frame.
inline Component* GameObject::FindComponent(int classID, bool exact) const
{
    // A class nothing inherits is found by its own class ID alone, without
    // the registry, in a loop of its own: the shortcut getters' usual case.
    if (exact || !IsInherited(classID))
    {
        for (const ComponentPair& entry : m_Component)
        {
            if (entry.classID == classID)
                return entry.component.Resolve();
        }
        return nullptr;
    }
    // The class itself is the usual find in any case.
    for (const ComponentPair& entry : m_Component)
    {
        if (entry.classID == classID || IsDerivedFrom(entry.classID, classID))
            return entry.component.Resolve();
    }
    return nullptr;
}

inline Component* GameObject::GetComponentExact(int classID) const
{
    return FindComponent(classID, true);
}

inline Component* GameObject::QueryComponent(int classID) const
{
    return FindComponent(classID, false);
}

#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/EditorExtension.h"
#include "Runtime/BaseClasses/ImmediatePtr.h"
#include "Runtime/Serialize/SerializeUtility.h"

class GameObject;
struct MessageData;
struct MessageIdentifier;

// Anything attached to exactly one game object. The owner link is an
// immediate reference so that the hot paths (messages, sibling lookups) pay
// for the instance-ID lookup only once.
class Component : public EditorExtension
{
public:
    using Super = EditorExtension;
    static constexpr int kClassID = 2;
    static constexpr const char* kClassName = "Component";
    static constexpr bool kIsAbstract = false;

    Component(MemLabelId label, ObjectCreationMode mode);
    // Tells whoever registered for this component that it is going away.
    ~Component() override;

    void CheckConsistency() override;
    // The owner's name, or the class name while detached.
    const char* GetName() const override;
    void SetName(const char* name) override;
    void ClearCopiedLinks() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()

    // Bits for the game object's supported-message mask.
    virtual int GetSupportedMessages();
    virtual void SupportedMessagesDidChange(int supportedMessages);
    // The first step of destroying the component or its game object.
    virtual void WillDestroyComponent();
    // The game object became inactive or the component is being removed;
    // the mode says why.
    virtual void Deactivate(int deactivateMode);

    // Null while detached.
    GameObject* GetGameObject() const { return m_GameObject.Resolve(); }
    bool IsActive() const;
    // To every component of the owner that handles the message.
    void SendMessage(const MessageIdentifier& message, MessageData& data);
    // To this component alone, when its class handles the message.
    void HandleMessage(const MessageIdentifier& message, MessageData& data);

    // The owner link, kept by GameObject.
    void SetGameObjectInternal(GameObject* gameObject) { m_GameObject = gameObject; }
    const ImmediatePtr<GameObject>& GetGameObjectReference() const { return m_GameObject; }

private:
    ImmediatePtr<GameObject> m_GameObject;
};

// Links to the game object and to sibling components are references to
// objects that belong with their owner.
constexpr std::uint32_t kHierarchyLinkMetaFlags = 0x10041;

template <class TransferFunction> void Component::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    // Clones are wired to their own game objects separately.
    if ((transfer.GetFlags() & kSkipHierarchyLinks) == 0)
        transfer.Transfer(m_GameObject, "m_GameObject", kHierarchyLinkMetaFlags);
}

// Every user of Component needs the owner's class: the transfer function
// above names it, and so do all callers of GetGameObject.
#include "Runtime/BaseClasses/GameObject.h"

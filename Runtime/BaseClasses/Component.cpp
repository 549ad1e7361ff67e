/*
 * Supplies the default behaviour of anything attached to a game object. Name, active state and
 * SendMessage are passed on to the owner, with a fallback or no effect while detached. SendMessage
 * reaches the sibling components through the owner, whereas HandleMessage goes straight to the
 * handler table for this component's class.
 */
#include "Runtime/BaseClasses/Component.h"

#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/Misc/NotificationManager.h"
#include "Runtime/Utilities/StringUtility.h"

Component::Component(MemLabelId label, ObjectCreationMode mode) : EditorExtension(label, mode)
{
}

// The derived parts are already destroyed when this body runs, so receivers of the notification
// must not treat the pointer as the full component.
Component::~Component()
{
    if (NotificationManager* notifications = GetNotificationManager())
        notifications->PostNotification(kOnDestroyedComponent, this);
}

IMPLEMENT_OBJECT_SERIALIZE(Component)

void Component::CheckConsistency()
{
    Super::CheckConsistency();
    GameObject* owner = GetGameObject();
    if (owner == nullptr || owner->GetComponentIndex(this) != -1)
        return;
    QUORVA_OBJECT_ERROR(
        FormatString("CheckConsistency: GameObject does not reference component %s. Fixing.", GetClassName().c_str()),
        owner);
    // This is a full attach: it also copies the hide flags, finishes loading and announces the
    // component to its siblings.
    owner->AddComponentInternal(this);
}

const char* Component::GetName() const
{
    if (GameObject* owner = GetGameObject())
        return owner->GetName();
    return GetClassName().c_str();
}

// Renames the game object itself, so its other components report the new name too. Ignored while
// detached.
void Component::SetName(const char* name)
{
    if (GameObject* owner = GetGameObject())
        owner->SetName(name);
}

// A fresh copy still points at the source's owner, which does not list it, so the link is simply
// dropped.
void Component::ClearCopiedLinks()
{
    Super::ClearCopiedLinks();
    m_GameObject = nullptr;
}

int Component::GetSupportedMessages()
{
    return 0;
}

void Component::SupportedMessagesDidChange(int)
{
}

void Component::WillDestroyComponent()
{
}

void Component::Deactivate(int)
{
}

bool Component::IsActive() const
{
    GameObject* owner = GetGameObject();
    return owner != nullptr && owner->IsActive();
}

void Component::SendMessage(const MessageIdentifier& message, MessageData& data)
{
    if (GameObject* owner = GetGameObject())
        owner->SendMessageToComponents(message, data);
}

void Component::HandleMessage(const MessageIdentifier& message, MessageData& data)
{
    const MessageHandler& handler = GetMessageHandler();
    const int classID = GetClassID();
    if (handler.HasMessageCallback(classID, message.messageID))
        handler.HandleMessage(this, classID, message.messageID, data);
}

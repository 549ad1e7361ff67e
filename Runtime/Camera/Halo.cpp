/*
 * Mirrors a halo component into one entry of the halo manager. Joining the manager takes a handle
 * and pushes the current values at once; transform changes push them again, and leaving deletes
 * the entry. All pushes go through UpdateHalo, which does nothing while the handle is 0.
 */
#include "Runtime/Camera/Halo.h"

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Graphics/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(Halo)

namespace
{
void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Halo*>(receiver)->UpdateHalo();
}
} // namespace

void Halo::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged, kIntMessageParameter);
}

void Halo::Reset()
{
    Super::Reset();
    m_Color = ColorRGBA32(128, 128, 128, 255);
    m_Size = 5.0f;
}

void Halo::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // A load from disk does not push here; AddToManager sends the values once it has a handle.
    if ((awakeMode & kDidLoadFromDisk) == 0)
        UpdateHalo();
}

void Halo::AddToManager()
{
    if (HaloManager* manager = GetHaloManagerPtr())
    {
        m_Handle = manager->AddHalo();
        UpdateHalo();
    }
}

void Halo::RemoveFromManager()
{
    if (HaloManager* manager = GetHaloManagerPtr())
        manager->DeleteHalo(m_Handle);
    // Cleared even without a manager, so that later transform messages stop at UpdateHalo's handle
    // check.
    m_Handle = 0;
}

void Halo::UpdateHalo()
{
    HaloManager* manager = GetHaloManagerPtr();
    const GameObject* gameObject = GetGameObject();
    if (m_Handle == 0 || manager == nullptr || gameObject == nullptr)
        return;
    const Transform* transform = gameObject->QueryComponent<Transform>();
    const Vector3f position = transform != nullptr ? transform->GetPosition() : Vector3f(0.0f, 0.0f, 0.0f);
    manager->UpdateHalo(m_Handle, position, m_Color, m_Size, static_cast<int>(gameObject->GetLayerMask()));
}

/*
 * Mirrors a flare component's settings into a slot of the flare manager. Setters, transform
 * changes and loads other than from disk go through UpdateFlareIfRegistered, which does nothing
 * while m_Handle is -1; UpdateFlare then resends the complete state rather than the one value that
 * changed.
 */
#include "Runtime/Camera/LensFlare.h"

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Graphics/Transform/Transform.h"

IMPLEMENT_OBJECT_SERIALIZE(LensFlare)

namespace
{
// Flares are not hidden by the "TransparentFX" and "Ignore Raycast" layers.
constexpr std::uint32_t kDefaultIgnoreLayers = 6;

void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<LensFlare*>(receiver)->UpdateFlareIfRegistered();
}
} // namespace

void LensFlare::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged, kIntMessageParameter);
}

void LensFlare::Reset()
{
    Super::Reset();
    m_Brightness = 1.0f;
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 0.0f);
    m_Directional = false;
    m_IgnoreLayers.m_Bits = kDefaultIgnoreLayers;
}

void LensFlare::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    if ((awakeMode & kDidLoadFromDisk) == 0)
        UpdateFlareIfRegistered();
}

// Call only while no slot is held, since the old handle would be overwritten. The new handle is
// stored first because UpdateFlare addresses the slot by it.
void LensFlare::AddToManager()
{
    m_Handle = GetFlareManager().AddFlare();
    UpdateFlare();
}

void LensFlare::RemoveFromManager()
{
    GetFlareManager().DeleteFlare(m_Handle);
    // Later setter calls and transform messages then skip the manager instead of using a deleted
    // slot.
    m_Handle = -1;
}

void LensFlare::UpdateFlare()
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    Vector3f position(0.0f, 0.0f, 0.0f);
    // For a directional flare this argument carries the world forward direction, not a place.
    // Without a transform it stays zero.
    if (transform != nullptr)
        position = m_Directional ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f)) : transform->GetPosition();
    // Without a game object the flare counts as being on layer 0, whose bit is 1.
    const int layerBit = gameObject != nullptr ? static_cast<int>(gameObject->GetLayerMask()) : 1;
    GetFlareManager().UpdateFlare(m_Handle, m_Flare.Resolve(), position, m_Directional, m_Brightness, m_Color,
                                  layerBit, static_cast<int>(m_IgnoreLayers.m_Bits));
}

void LensFlare::UpdateFlareIfRegistered()
{
    if (m_Handle != -1)
        UpdateFlare();
}

void LensFlare::SetFlare(Flare* flare)
{
    m_Flare = flare;
    UpdateFlareIfRegistered();
}

void LensFlare::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    UpdateFlareIfRegistered();
}

void LensFlare::SetBrightness(float brightness)
{
    m_Brightness = brightness;
    UpdateFlareIfRegistered();
}

void LensFlare::SetIgnoreLayers(std::uint32_t layers)
{
    m_IgnoreLayers.m_Bits = layers;
    UpdateFlareIfRegistered();
}

void LensFlare::SetDirectional(bool directional)
{
    m_Directional = directional;
    UpdateFlareIfRegistered();
}

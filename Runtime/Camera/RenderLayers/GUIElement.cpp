/*
 * Holds what screen elements share: it queues their joining and leaving in GUIElementRegistry by
 * instance ID, supplies the depth and layer bit that GUILayer sorts and filters by, and tests
 * points against the rectangle the derived class reports.
 */
#include "Runtime/Camera/RenderLayers/GUIElement.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
void QueueChange(bool add, int instanceID)
{
    // Without a registry, as after the GUI layer class has been cleaned up, the change is dropped.
    if (GUIElementRegistry* registry = GUIElementRegistry::Get())
        registry->QueueChange(add, instanceID);
}
} // namespace

void GUIElement::AddToManager()
{
    QueueChange(true, GetInstanceID());
}

void GUIElement::RemoveFromManager()
{
    QueueChange(false, GetInstanceID());
}

bool GUIElement::HitTest(const Vector2f& point, const Rectf& cameraRect)
{
    const Rectf rect = GetScreenRect(cameraRect);
    // Half-open on both axes: with x 10 and width 20, 10 hits and 30 does not, so neighbours
    // sharing an edge do not both claim it.
    return rect.x <= point.x && point.x < rect.x + rect.width && rect.y <= point.y && point.y < rect.y + rect.height;
}

Transform* GUIElement::GetTransform() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

float GUIElement::GetDepth() const
{
    const Transform* transform = GetTransform();
    return transform != nullptr ? transform->GetLocalPosition().z : 0.0f;
}

unsigned GUIElement::GetLayerBit() const
{
    const GameObject* gameObject = GetGameObject();
    if (gameObject == nullptr)
        return 0;
    const unsigned layer = gameObject->GetLayer();
    // Shifting by 32 or more would be undefined; 0 matches no culling mask.
    return layer < 32 ? 1u << layer : 0u;
}

bool GUIElementHitTest(GUIElement& element, const Vector2f& screenPosition, const Camera* camera)
{
    return element.HitTest(screenPosition, GetCameraOrWindowPixelRect(camera));
}

Rectf GUIElementGetScreenRect(GUIElement& element, const Camera* camera)
{
    return element.GetScreenRect(GetCameraOrWindowPixelRect(camera));
}

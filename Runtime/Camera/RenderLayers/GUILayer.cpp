/*
 * Draws the registered GUI elements over a camera's picture and finds the one under a screen
 * point. Both paths walk the instance IDs in GUIElementRegistry, resolve them to live elements and
 * filter them by layer bit against the camera's culling mask. Drawing first applies the queued
 * changes and then sorts by depth; hit testing reads the set as it stands and keeps the greatest
 * depth.
 */
#include "Runtime/Camera/RenderLayers/GUILayer.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Camera/RenderManager.h"

namespace
{
// "Ignore Raycast" in the default layer names.
constexpr unsigned kIgnoreRaycastLayerBit = 1u << 2;

GUIElement* ResolveElement(int instanceID)
{
    PPtr<GUIElement> element;
    element.SetInstanceID(instanceID);
    return element.Resolve();
}
} // namespace

void GUILayer::InitializeClass()
{
    GUIElementRegistry::Create();
}

void GUILayer::CleanupClass()
{
    GUIElementRegistry::Destroy();
}

Camera* GUILayer::GetCamera() const
{
    GameObject* gameObject = GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Camera>() : nullptr;
}

void GUILayer::RenderGUILayer()
{
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    if (registry == nullptr)
        return;
    // Ahead of the empty and camera checks, so the queue is emptied even when nothing can be
    // drawn.
    registry->ApplyPendingChanges();
    if (registry->GetElements().empty())
        return;
    Camera* camera = GetCamera();
    if (camera == nullptr)
        return;

    std::vector<GUIElement*, STLAllocator<GUIElement*>> elements{STLAllocator<GUIElement*>(kMemDefaultTemp)};
    elements.reserve(registry->GetElements().size());
    // An ID that no longer resolves is skipped, so the sort and the drawing below meet no null
    // pointers.
    for (int instanceID : registry->GetElements())
        if (GUIElement* element = ResolveElement(instanceID))
            elements.push_back(element);
    std::sort(elements.begin(), elements.end(),
              [](const GUIElement* a, const GUIElement* b) { return a->GetDepth() < b->GetDepth(); });

    const unsigned cullingMask = camera->GetCullingMask();
    const Rectf cameraRect = camera->GetScreenViewportRect();
    for (GUIElement* element : elements)
        if ((element->GetLayerBit() & cullingMask) != 0)
            element->RenderGUIElement(cameraRect);
}

GUIElement* GUILayer::HitTest(const Vector3f& screenPosition)
{
    Camera* camera = GetCamera();
    GUIElementRegistry* registry = GUIElementRegistry::Get();
    if (camera == nullptr || registry == nullptr)
        return nullptr;
    const Vector3f viewport =
        camera->ScreenToViewportPoint(Vector3f(screenPosition.x, screenPosition.y, camera->GetNear()));
    // Written as a negated range test so that a NaN coordinate is rejected too.
    if (!(viewport.x >= 0.0f && viewport.x < 1.0f && viewport.y >= 0.0f && viewport.y < 1.0f))
        return nullptr;
    const Rectf cameraRect = camera->GetScreenViewportRect();
    const Rectf& window = GetRenderManager().GetWindowRect();
    // Back to pixels at the window's size: viewport 0.5 in an 800 wide window gives 400.
    const Vector2f point(viewport.x * window.width, viewport.y * window.height);
    const unsigned mask = camera->GetCullingMask() & ~kIgnoreRaycastLayerBit;

    float best = -std::numeric_limits<float>::infinity();
    GUIElement* result = nullptr;
    for (int instanceID : registry->GetElements())
    {
        GUIElement* element = ResolveElement(instanceID);
        if (element == nullptr || (element->GetLayerBit() & mask) == 0)
            continue;
        const float depth = element->GetDepth();
        // The strict comparison keeps the first of equal depths, which the ascending IDs make the
        // lowest. Testing depth first spares working out the rectangle, for a text a whole layout,
        // of elements that cannot win.
        if (best < depth && element->HitTest(point, cameraRect))
        {
            best = depth;
            result = element;
        }
    }
    return result;
}

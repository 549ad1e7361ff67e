/*
 * Supplies the wind for one tree object at draw time. InitializeClass binds the will-render
 * message to a handler that casts the receiver to Tree, and GetSupportedMessages asks for that
 * message. When it arrives, the wind at the renderer's current bounds is computed and put into
 * that renderer's property block.
 */
#include "Runtime/Terrain/Tree.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Terrain/WindZone.h"

namespace
{
void HandleWillRenderObject(Object* receiver, int, MessageData&) { static_cast<Tree*>(receiver)->OnWillRenderObject(); }
} // namespace

int Tree::GetSupportedMessages() { return GameObject::kSupportsWillRenderObject; }

void Tree::InitializeClass() { RegisterMessageHandler(kClassID, kOnWillRenderObject, &HandleWillRenderObject); }

void Tree::OnWillRenderObject()
{
    static const FastPropertyName kWind("_Wind");
    GameObject* gameObject = GetGameObject();
    auto* renderer = gameObject != nullptr ? static_cast<MeshRenderer*>(gameObject->GetComponentExact(MeshRenderer::kClassID))
                                           : nullptr;
    if (renderer == nullptr)
        return;
    const Vector4f wind = WindManager::GetInstance().ComputeWindForce(renderer->GetWorldState());
    MaterialPropertyBlock& block = renderer->GetPropertyBlock();
    // Everything else set on this renderer's block is dropped too, so _Wind is its only entry
    // afterwards.
    block.Clear();
    block.AddVector(kWind.index, wind);
}

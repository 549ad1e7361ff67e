/*
 * Finds a box for a game object by trying two sources in order: a renderer that counts, then the
 * mesh of its filter. The world and object-space versions share these lookups and differ only in
 * the space of the result.
 */
#include "Runtime/Filters/ObjectBounds.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
// Only the renderer the query returns is considered; if it is inactive or hidden, the caller falls
// back to the mesh.
Renderer* CountingRenderer(GameObject& gameObject)
{
    auto* renderer = gameObject.QueryComponent<Renderer>();
    return renderer != nullptr && renderer->IsActive() && renderer->GetVisibleFlag() ? renderer : nullptr;
}

Mesh* FilterMesh(GameObject& gameObject)
{
    auto* filter = gameObject.QueryComponent<MeshFilter>();
    return filter != nullptr ? filter->GetSharedMesh().Resolve() : nullptr;
}
} // namespace

bool CalculateObjectWorldBounds(GameObject& gameObject, AABB& outBounds)
{
    if (Renderer* renderer = CountingRenderer(gameObject))
    {
        outBounds = renderer->GetWorldState();
        return true;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        Matrix4x4f localToWorld = Matrix4x4f::identity;
        if (Transform* transform = gameObject.QueryComponent<Transform>())
            transform->GetLocalToWorldMatrix(localToWorld);
        outBounds = BoxTransformedByMatrix(mesh->GetBounds(), localToWorld);
        return true;
    }
    outBounds = AABB::zero;
    return false;
}

bool CalculateObjectBounds(GameObject& gameObject, AABB& outBounds)
{
    if (Renderer* renderer = CountingRenderer(gameObject))
    {
        // The returned box is not needed here; the call comes first so that the transform info
        // read next is current.
        renderer->GetWorldState();
        const TransformInfo& info = renderer->GetTransformInfo();
        Matrix4x4f toObject = Matrix4x4f::identity;
        if (Transform* transform = gameObject.QueryComponent<Transform>())
            toObject = transform->GetWorldToLocalMatrix();
        // Combines renderer space to world with world to object, so the local box is transformed
        // once instead of being enlarged by a detour through a world-aligned box.
        toObject.MultiplyInPlace(info.worldMatrix);
        outBounds = BoxTransformedByMatrix(info.localAABB, toObject);
        return true;
    }
    if (Mesh* mesh = FilterMesh(gameObject))
    {
        outBounds = mesh->GetBounds();
        return true;
    }
    outBounds = AABB::zero;
    return false;
}

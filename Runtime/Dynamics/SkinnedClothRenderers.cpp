/*
 * Holds the renderer interface in use and its fallback answers: no mesh, no vertices, the object's
 * own transform as root bone, and links ignored.
 */
#include "Runtime/Dynamics/SkinnedClothRenderers.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
SkinnedClothRenderers gDefaultRenderers;
// Not owned: an installed implementation must stay alive until it is replaced or null is passed.
SkinnedClothRenderers* gRenderers = &gDefaultRenderers;
} // namespace

int SkinnedClothRenderers::GetMesh(const GameObject&)
{
    return 0;
}

std::uint32_t SkinnedClothRenderers::GetSkinnedVertexCount(const GameObject&)
{
    return 0;
}

void SkinnedClothRenderers::GetRootBone(const GameObject& gameObject, Vector3f& outPosition, Quaternionf& outRotation)
{
    // An object without a Transform gets the origin and the identity rotation.
    const Transform* transform = gameObject.QueryComponent<Transform>();
    outPosition = transform != nullptr ? transform->GetPosition() : Vector3f(0, 0, 0);
    outRotation = transform != nullptr ? transform->GetRotation() : Quaternionf(0, 0, 0, 1);
}

void SkinnedClothRenderers::SetClothLink(const GameObject&, SkinnedCloth*) {}

void SetSkinnedClothRenderers(SkinnedClothRenderers* renderers)
{
    gRenderers = renderers != nullptr ? renderers : &gDefaultRenderers;
}

SkinnedClothRenderers& GetSkinnedClothRenderers()
{
    return *gRenderers;
}

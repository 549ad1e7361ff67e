#pragma once

#include <cstdint>

#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Geometry/Vector3.h"

class GameObject;
class SkinnedCloth;

// What a skinned cloth asks of the skinned mesh renderer on its game object,
// whose code belongs to the rendering subsystem. It installs its
// implementation when it starts; until then no object has a renderer mesh.
class SkinnedClothRenderers
{
public:
    virtual ~SkinnedClothRenderers() = default;
    // The renderer's mesh instance ID; 0 without a renderer or a mesh.
    virtual int GetMesh(const GameObject& gameObject);
    // Vertices in the renderer's skinned buffer.
    virtual std::uint32_t GetSkinnedVertexCount(const GameObject& gameObject);
    // World pose of the renderer's root bone (its own transform without one).
    virtual void GetRootBone(const GameObject& gameObject, Vector3f& outPosition, Quaternionf& outRotation);
    // The cloth the renderer hands its skinned vertices to; null unlinks.
    virtual void SetClothLink(const GameObject& gameObject, SkinnedCloth* cloth);
};

// Null restores the default.
void SetSkinnedClothRenderers(SkinnedClothRenderers* renderers);
SkinnedClothRenderers& GetSkinnedClothRenderers();

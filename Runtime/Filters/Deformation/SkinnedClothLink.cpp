/*
 * Answers the cloth code's questions about the skinned mesh renderer on a game object, and passes
 * the cloth back to that renderer. A single stateless object implements the interface; installing
 * registers it and uninstalling clears the registration. The renderer is looked up on each call,
 * and a missing one gives a neutral answer.
 */
#include "Runtime/Filters/Deformation/SkinnedClothLink.h"

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Dynamics/SkinnedClothRenderers.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Graphics/Transform/Transform.h"

namespace
{
class SkinnedRendererClothLink final : public SkinnedClothRenderers
{
public:
    int GetMesh(const GameObject& gameObject) override
    {
        const SkinnedMeshRenderer* renderer = gameObject.QueryComponent<SkinnedMeshRenderer>();
        const Mesh* mesh = renderer != nullptr ? renderer->GetMesh() : nullptr;
        // 0 stands for both a missing renderer and a renderer without a mesh.
        return mesh != nullptr ? mesh->GetInstanceID() : 0;
    }
    std::uint32_t GetSkinnedVertexCount(const GameObject& gameObject) override
    {
        const SkinnedMeshRenderer* renderer = gameObject.QueryComponent<SkinnedMeshRenderer>();
        return renderer != nullptr ? renderer->GetSkinnedVertexCount() : 0;
    }
    void GetRootBone(const GameObject& gameObject, Vector3f& outPosition, Quaternionf& outRotation) override
    {
        const SkinnedMeshRenderer* renderer = gameObject.QueryComponent<SkinnedMeshRenderer>();
        const Transform* root = renderer != nullptr ? renderer->GetRootBoneTransform() : nullptr;
        if (root == nullptr)
        {
            // The qualified name calls the base class's own version; an unqualified call would
            // come back here without end.
            SkinnedClothRenderers::GetRootBone(gameObject, outPosition, outRotation);
            return;
        }
        root->GetPositionAndRotation(outPosition, outRotation);
    }
    void SetClothLink(const GameObject& gameObject, SkinnedCloth* cloth) override
    {
        // The renderer keeps this pointer and pauses or resumes the cloth through it as visibility
        // changes.
        if (SkinnedMeshRenderer* renderer = gameObject.QueryComponent<SkinnedMeshRenderer>())
            renderer->SetCloth(cloth);
    }
};

// Lives for the whole program, so the registered pointer stays valid until it is cleared.
SkinnedRendererClothLink gClothLink;
} // namespace

void InstallSkinnedClothLink()
{
    SetSkinnedClothRenderers(&gClothLink);
}

void UninstallSkinnedClothLink()
{
    SetSkinnedClothRenderers(nullptr);
}

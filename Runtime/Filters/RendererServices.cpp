/*
 * Connects engine code that knows only abstract interfaces to the renderer classes that do the
 * work. Three adapters without state of their own forward the calls: one for the renderer update,
 * one for drawing batches and single subsets, one for material, mesh and bounds access by
 * component. InstallRendererServices hands out pointers to objects with static storage, so nothing
 * is allocated or freed, and UninstallRendererServices puts null in the same three places.
 */
#include "Runtime/Filters/RendererServices.h"

#include "Runtime/Camera/WorldMatrixLoading.h"
#include "Runtime/Filters/Mesh/LodMeshFilter.h"
#include "Runtime/Filters/Mesh/MeshRenderer.h"
#include "Runtime/Filters/ObjectBounds.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/GameCode/MeshRendererAccess.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/RendererHooks.h"
#include "Runtime/Shaders/BatchRenderer.h"

namespace
{
class RendererUpdates final : public RendererHooks
{
public:
    // The leading :: is needed: without it the name would find this method and call itself without
    // end.
    void UpdateAllRenderers() override { ::UpdateAllRenderers(); }
};

class RendererSubsetDraws final : public BatchRendererHooks
{
public:
    void LoadWorldMatrixWithType(const Matrix4x4f& matrix, int transformType) override
    {
        ::LoadWorldMatrixWithType(matrix, transformType);
    }
    // Only mesh renderers know how to draw a queue of draws together.
    bool IsBatchable(const BaseRenderer& renderer) override
    {
        // The type tag is compared first, so the dynamic_cast runs only for renderers that claim
        // to be meshes; both must agree.
        return renderer.GetRendererType() == kRendererMesh && dynamic_cast<const MeshRenderer*>(&renderer) != nullptr;
    }
    void BatchRenderMeshes(const BatchItem* items, int count, const ChannelBindings& channels) override
    {
        MeshRenderer::RenderMultiple(items, count, channels);
    }
    void RenderSubset(BaseRenderer& renderer, int subsetIndex, const ChannelBindings& channels) override
    {
        renderer.Render(subsetIndex, channels);
    }
};

class RendererAccess final : public MeshRendererAccess
{
public:
    void SetMaterial(Component& component, int materialInstanceID, int index) override
    {
        // A component of another type is left alone without a report, so the caller cannot tell
        // that nothing was set.
        if (auto* renderer = DynamicCast<Renderer>(&component))
        {
            PPtr<Material> material;
            material.SetInstanceID(materialInstanceID);
            renderer->SetMaterial(material, index);
        }
    }
    void SetSharedMesh(Component& component, int meshInstanceID) override
    {
        if (auto* filter = DynamicCast<MeshFilter>(&component))
        {
            PPtr<Mesh> mesh;
            mesh.SetInstanceID(meshInstanceID);
            filter->SetSharedMesh(mesh);
        }
    }
    int GetSharedMesh(Component& component) override
    {
        auto* filter = DynamicCast<MeshFilter>(&component);
        // The answer is 0 when the component is no MeshFilter.
        return filter != nullptr ? filter->GetSharedMesh().GetInstanceID() : 0;
    }
    bool CalculateObjectBounds(GameObject& gameObject, AABB& outBounds) override
    {
        return ::CalculateObjectBounds(gameObject, outBounds);
    }
};

RendererUpdates gRendererUpdates;
RendererSubsetDraws gRendererSubsetDraws;
RendererAccess gRendererAccess;
} // namespace

void InstallRendererServices()
{
    InstalledHooks<RendererHooks>::Install(&gRendererUpdates);
    InstalledHooks<BatchRendererHooks>::Install(&gRendererSubsetDraws);
    SetMeshRendererAccess(&gRendererAccess);
}

void UninstallRendererServices()
{
    // The adapters themselves stay alive, so a later InstallRendererServices can hand out the same
    // objects again.
    InstalledHooks<RendererHooks>::Install(nullptr);
    InstalledHooks<BatchRendererHooks>::Install(nullptr);
    SetMeshRendererAccess(nullptr);
}

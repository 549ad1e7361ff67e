#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/Component.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Utilities/IntrusiveList.h"

class Animation;
class LODGroup;
class Material;
class MaterialPropertyBlock;
class Transform;

// Base of every drawable component. It owns the material slots and their
// submesh mapping, and keeps itself registered in the scene exactly while it
// should be drawn; changes reach the scene through the update list, which
// UpdateAllRenderers drains before rendering.
class Renderer : public Component, public BaseRenderer
{
public:
    using Super = Component;
    static constexpr int kClassID = 25;
    static constexpr const char* kClassName = "Renderer";
    static constexpr bool kIsAbstract = true;

    using MaterialArray = std::vector<PPtr<Material>, STLAllocator<PPtr<Material>>>;
    using IndexArray = std::vector<std::uint32_t, STLAllocator<std::uint32_t>>;

    Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type);
    ~Renderer() override;

    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    // One empty material slot for a component added or made from code.
    void ContextReset() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void SupportedMessagesDidChange(int supportedMessages) override;
    void Deactivate(int deactivateMode) override;

    void BecameVisible() override;
    void BecameInvisible() override;
    int GetLayer() const override;
    void UpdateTransformInfo() override;
    int GetMaterialCount() const override { return static_cast<int>(m_Materials.size()); }
    PPtr<Material> GetMaterial(int slot) const override;
    int GetSubsetIndex(int slot) const override;
    // Subclasses add their own per-update steps after the base's.
    virtual void UpdateRenderer();

    static void InitializeClass();
    static void CleanupClass();

    // In the scene and seen by a camera.
    bool IsVisible() const { return sceneHandle != -1 && isVisible; }
    bool GetEnabled() const { return m_Enabled; }
    void SetEnabled(bool enabled);
    // The subclass's own switch, off while it has nothing to draw.
    void SetVisible(bool visible);
    bool GetVisibleFlag() const { return visible; }
    bool ShouldBeInScene() const;
    int GetSceneHandle() const { return sceneHandle; }
    // The scene tells a renderer where its node went.
    void SetSceneHandle(int handle) { sceneHandle = handle; }
    void RemoveFromScene();
    void UpdateSceneNode();
    void BoundsChanged();
    void TransformChanged();
    void LayerChanged();
    void SetUpdateListMembership(bool member);
    bool IsInUpdateList() const { return updateListNode.IsLinked(); }

    void SetMaterialCount(int count);
    void SetMaterial(PPtr<Material> material, int slot);
    const MaterialArray& GetMaterialArray() const { return m_Materials; }
    // The renderer's own copy of the slot's material; the slot list grows to hold it.
    Material* GetMaterialInstance(int slot, bool quiet);
    void SetSubsetIndex(int slot, int subset);
    const IndexArray& GetSubsetIndices() const { return m_SubsetIndices; }
    void SetStaticBatchRoot(PPtr<Transform> root) { m_StaticBatchRoot = root; }
    PPtr<Transform> GetStaticBatchRoot() const { return m_StaticBatchRoot; }

    // Statically batched renderers are placed by their batch root, or by the
    // shared identity transform when it is gone. Null only while no identity
    // transform exists.
    Transform* GetRenderTransform() const;
    Matrix4x4f GetLocalToWorldMatrix() const;
    Matrix4x4f GetWorldToLocalMatrix() const;

    void SetLightmapTilingOffset(const Vector4f& offset);
    MaterialPropertyBlock& GetPropertyBlock();
    void SetPropertyBlock(const MaterialPropertyBlock& block);
    void ClearPropertyBlock();

    bool GetUseLightProbes() const { return m_UseLightProbes; }
    void SetUseLightProbes(bool use) { m_UseLightProbes = use; }
    PPtr<Transform> GetLightProbeAnchor() const { return m_LightProbeAnchor; }
    void SetLightProbeAnchor(PPtr<Transform> anchor) { m_LightProbeAnchor = anchor; }
    // The light-probe sampling point: the anchor, else the centre of the given
    // info's bounds, else of the renderer's own when they are finite.
    Vector3f GetLightProbePosition(const TransformInfo* info);
    int GetLightProbeTetrahedronHint() const { return lightProbeTetrahedronHint; }
    void SetLightProbeTetrahedronHint(int hint) { lightProbeTetrahedronHint = hint; }

    // The LOD group that claimed the renderer, or null.
    LODGroup* GetLODGroup() const { return lodGroup; }
    void SetLODGroup(LODGroup* group) { lodGroup = group; }
    Animation* GetCullingAnimation() const { return cullingAnimation; }
    void SetCullingAnimation(Animation* animation) { cullingAnimation = animation; }

    // The shared transform of statically batched renderers without a root:
    // made at graphics start-up, destroyed at shut-down.
    static void InitializeIdentityTransform();
    static void CleanupIdentityTransform();
    static Transform* GetIdentityTransform();

protected:
    // Fills transformInfo.localAABB; the base leaves it as it is.
    virtual void UpdateLocalAABB() {}

private:
    void FixSubsetIndices();
    bool IsValidSlot(int slot) const;

    int sceneHandle = -1;
    IntrusiveListNode<Renderer> updateListNode {this};
    MaterialArray m_Materials {STLAllocator<PPtr<Material>>(kMemRenderer)};
    IndexArray m_SubsetIndices {STLAllocator<std::uint32_t>(kMemRenderer)};
    PPtr<Transform> m_StaticBatchRoot;
    Animation* cullingAnimation = nullptr;
    LODGroup* lodGroup = nullptr;
    bool m_Enabled = true;
    bool visible = true;
    bool m_UseLightProbes = false;
    PPtr<Transform> m_LightProbeAnchor;
    int lightProbeTetrahedronHint = -1;
};

// Brings every renderer that changed into the scene, or out of it.
void UpdateAllRenderers();

template <class TransferFunction> void Renderer::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kHiddenInInspector = 1;
    Super::Transfer(transfer);
    transfer.Transfer(m_Enabled, "m_Enabled", kHiddenInInspector);
    transfer.Transfer(m_CastShadows, "m_CastShadows");
    transfer.Transfer(m_ReceiveShadows, "m_ReceiveShadows");
    transfer.Transfer(m_LightmapIndex, "m_LightmapIndex", kHiddenInInspector);
    transfer.Transfer(m_LightmapTilingOffset, "m_LightmapTilingOffset", kHiddenInInspector);
    transfer.Transfer(m_Materials, "m_Materials");
    transfer.Transfer(m_SubsetIndices, "m_SubsetIndices", kHiddenInInspector);
    transfer.Transfer(m_StaticBatchRoot, "m_StaticBatchRoot", kHiddenInInspector);
    transfer.Transfer(m_UseLightProbes, "m_UseLightProbes");
    transfer.Align();
    transfer.Transfer(m_LightProbeAnchor, "m_LightProbeAnchor");
}

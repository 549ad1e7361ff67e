#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/Allocator/STLAllocator.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Utilities/IntrusiveList.h"
#include "Runtime/Utilities/dynamic_array.h"

class ChannelBindings;
class Mesh;
class SkinnedCloth;
class Transform;
class VBO;
struct SkinningRecord;

// Draws a mesh deformed by bones. The vertices are skinned on the processor
// into a dynamic buffer the renderer owns, expressed in the root bone's frame
// (position and rotation), and drawn with that frame as the world matrix.
// Visible renderers are skinned once a frame in one device batch; those a
// skinned cloth drives are skinned before the cloth step into a processor
// copy the cloth reads and writes back.
class SkinnedMeshRenderer : public Renderer
{
public:
    using Super = Renderer;
    static constexpr int kClassID = 137;
    static constexpr const char* kClassName = "SkinnedMeshRenderer";
    static constexpr bool kIsAbstract = false;

    using BoneArray = std::vector<PPtr<Transform>, STLAllocator<PPtr<Transform>>>;

    SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode);
    ~SkinnedMeshRenderer() override;

    void FinishLoad(int awakeMode) override;
    void Reset() override;
    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Deactivate(int deactivateMode) override;
    void UpdateTransformInfo() override;
    void UpdateRenderer() override;
    virtual void HandleBecameVisible();
    virtual void HandleBecameInvisible();
    void Render(int subsetIndex, const ChannelBindings& channels) override;

    static void InitializeClass();

    // One skinning pass over the visible renderers: perFrame true skins those
    // drawn as they are, false those a cloth drives (before the cloth step).
    static void SkinAllVisible(bool perFrame);
    // After the cloth step: every prepared processor copy into its buffer.
    static void UploadClothVertices();

    Mesh* GetMesh() const;
    void SetMesh(Mesh* mesh);
    const BoneArray& GetBones() const { return m_Bones; }
    void SetBones(const BoneArray& bones) { m_Bones = bones; }
    PPtr<Transform> GetRootBone() const { return m_RootBone; }
    Transform* GetRootBoneTransform() const;
    int GetQuality() const { return m_Quality; }
    void SetQuality(int quality) { m_Quality = quality; }
    bool GetUpdateWhenOffscreen() const { return m_UpdateWhenOffscreen; }
    void SetUpdateWhenOffscreen(bool update);
    AABB GetLocalAABB();
    void SetLocalAABB(const AABB& box);
    bool GetDirtyAABB() const { return m_DirtyAABB; }
    // 1, 2 or 4.
    int GetBonesPerVertex() const;

    // Missing bones give the identity; false when none resolves.
    bool GetBoneWorldMatrices(Matrix4x4f* out, int count) const;
    bool GetBoneMatricesRelativeTo(const Matrix4x4f& base, Matrix4x4f* out, int count) const;
    bool CalculateSkinMatrices(const Matrix4x4f& rootMatrix, Matrix4x4f* palette, int count) const;
    bool CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, MinMaxAABB& out) const;

    bool PrepareSkin(SkinningRecord& record, std::uint32_t requestedChannels, bool writeCpuCopy,
                     bool relativeToRootPosition);
    void SkinMesh(SkinningRecord& record, std::uint32_t fence, bool writesCpuCopy);
    void PassSkinnedVerticesToCloth(const SkinningRecord& record);

    void UpdateCachedMesh();
    void HandleMeshDeleted() { cachedMesh = nullptr; }
    void HandleMeshModified() { meshChanged = true; }
    void UpdateVisibleListMembership(bool active);
    bool IsInVisibleList() const { return visibleListNode.IsLinked(); }

    // The skinned cloth on the game object links itself here.
    void SetCloth(SkinnedCloth* cloth) { this->cloth = cloth; }
    SkinnedCloth* GetCloth() const { return cloth; }
    std::uint32_t GetSkinnedVertexCount() const;
    VBO* GetVBO() const { return vbo; }
    const dynamic_array<std::uint8_t>& GetCpuCopy() const { return cpuCopy; }
    std::uint32_t GetMissingChannels() const { return missingChannels; }

private:
    // Renderers that are visible, enabled and active, in the order they joined.
    static IntrusiveList<SkinnedMeshRenderer>& VisibleSkinnedRenderers();
    bool SkinSingle(std::uint32_t requestedChannels);
    void EnsureDynamicVBO();
    void DeleteVBO();
    void UpdateBoundsFromStoredBox(Transform& root, const Vector3f& position, const Quaternionf& rotation,
                                   int scaleClass);

    PPtr<Mesh> m_Mesh;
    Mesh* cachedMesh = nullptr;
    BoneArray m_Bones {STLAllocator<PPtr<Transform>>(kMemRenderer)};
    PPtr<Transform> m_RootBone;
    AABB m_AABB = AABB::zero;
    std::int32_t m_Quality = 0;
    bool m_UpdateWhenOffscreen = false;
    bool m_DirtyAABB = true;
    bool visible = false;
    VBO* vbo = nullptr;
    dynamic_array<std::uint8_t> cpuCopy {kMemRenderer};
    std::uint32_t channels = 0;
    std::uint32_t missingChannels = 0;
    bool meshChanged = false;
    bool needsSkinning = false;
    SkinnedCloth* cloth = nullptr;
    IntrusiveListNode<Object> meshUserNode {this};
    IntrusiveListNode<SkinnedMeshRenderer> visibleListNode {this};
};

template <class TransferFunction> void SkinnedMeshRenderer::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kHiddenInInspector = 1;
    constexpr std::uint32_t kQualityMetaFlag = 2048;
    Super::Transfer(transfer);
    transfer.SetVersion(2);
    transfer.Transfer(m_Quality, "m_Quality", kQualityMetaFlag);
    transfer.Transfer(m_UpdateWhenOffscreen, "m_UpdateWhenOffscreen", kQualityMetaFlag);
    transfer.Align();
    transfer.Transfer(m_Mesh, "m_Mesh");
    transfer.Transfer(m_Bones, "m_Bones", kHiddenInInspector);
    transfer.Transfer(m_RootBone, "m_RootBone");
    transfer.Transfer(m_AABB, "m_AABB");
    transfer.Transfer(m_DirtyAABB, "m_DirtyAABB", kHiddenInInspector);
}

/*
 * Keeps a skinned renderer's bounds, bone matrices and list memberships in step with its mesh,
 * bones and visibility. Setters and message handlers mostly just mark state as dirty, and
 * UpdateTransformInfo later rebuilds the world matrix and both boxes. The boxes come from the
 * current bones when the renderer updates offscreen, and otherwise from a stored box in the root
 * bone's space. Bone matrices are gathered in scratch memory for either the skin palette or the
 * bounds. Those steps read cachedMesh, so UpdateCachedMesh has to run whenever the mesh reference
 * changes.
 */
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Dynamics/SkinnedCloth.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/Geometry/MatrixMultiply.h"
#include "Runtime/Geometry/Quaternion.h"
#include "Runtime/Graphics/Transform/ScaleClass.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
// Matrices carry default member values, so their scratch arrays hold bytes.
class ScratchMatrices
{
public:
    // No matrix constructor runs, so callers must fill each entry before reading it.
    explicit ScratchMatrices(std::size_t count) : m_Bytes(count * sizeof(Matrix4x4f)) {}
    Matrix4x4f* data() { return reinterpret_cast<Matrix4x4f*>(m_Bytes.data()); }

private:
    ScratchArray<unsigned char> m_Bytes;
};

bool IsBonesPerVertexForm(int bones)
{
    return bones == 1 || bones == 2 || bones == 4;
}

SkinnedMeshRenderer& Receiver(Object* receiver)
{
    // The cast is unchecked. It relies on the handlers being registered under this class's ID, as
    // InitializeClass does.
    return *static_cast<SkinnedMeshRenderer*>(receiver);
}

void OnBecameVisible(Object* receiver, int, MessageData&)
{
    Receiver(receiver).HandleBecameVisible();
}

void OnBecameInvisible(Object* receiver, int, MessageData&)
{
    Receiver(receiver).HandleBecameInvisible();
}

void OnMeshDeleted(Object* receiver, int, MessageData&)
{
    Receiver(receiver).HandleMeshDeleted();
}

void OnMeshModified(Object* receiver, int, MessageData&)
{
    Receiver(receiver).HandleMeshModified();
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(SkinnedMeshRenderer)

SkinnedMeshRenderer::SkinnedMeshRenderer(MemLabelId label, ObjectCreationMode mode)
    : Renderer(label, mode, kRendererSkinnedMesh)
{
}

void SkinnedMeshRenderer::InitializeClass()
{
    // Lets data saved under the old field name load into m_Mesh.
    RegisterFieldRename(kClassName, "m_LodMesh", "m_Mesh");
    // The current form has no such field, so the old value is dropped.
    RegisterFieldRename(kClassName, "m_Animation", "m_DisableAnimationWhenOffscreen");
    RegisterMessageHandler(kClassID, kOnBecameVisible, &OnBecameVisible);
    RegisterMessageHandler(kClassID, kOnBecameInvisible, &OnBecameInvisible);
    RegisterMessageHandler(kClassID, kOnDidModifyMeshDelete, &OnMeshDeleted);
    RegisterMessageHandler(kClassID, kOnDidModifyMesh, &OnMeshModified);
}

void SkinnedMeshRenderer::Reset()
{
    Super::Reset();
    m_Quality = 0;
    m_UpdateWhenOffscreen = false;
    m_AABB = AABB::zero;
}

void SkinnedMeshRenderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    UpdateCachedMesh();
    UpdateVisibleListMembership(IsActive());
    // Marked here as well because UpdateCachedMesh returns early for an unchanged mesh, while a
    // load may have changed the bones, the root bone or the stored box.
    transformDirty = true;
    BoundsChanged();
}

void SkinnedMeshRenderer::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    // The visible flag is not touched here, so UpdateVisibleListMembership can link the node again
    // once the renderer is active.
    visibleListNode.Unlink();
}

Mesh* SkinnedMeshRenderer::GetMesh() const
{
    return m_Mesh.Resolve();
}

void SkinnedMeshRenderer::SetMesh(Mesh* mesh)
{
    m_Mesh.SetInstanceID(mesh != nullptr ? mesh->GetInstanceID() : 0);
    UpdateCachedMesh();
}

void SkinnedMeshRenderer::UpdateCachedMesh()
{
    Mesh* mesh = m_Mesh.Resolve();
    // An unchanged mesh keeps its place in the user list and causes no bounds work.
    if (mesh == cachedMesh)
        return;
    cachedMesh = mesh;
    meshChanged = true;
    BoundsChanged();
    transformDirty = true;
    // The node can be in one list at a time, so it leaves the old mesh's users before joining the
    // new one's. With no mesh it stays unlinked.
    meshUserNode.Unlink();
    if (mesh != nullptr)
        mesh->GetObjectUsers().PushBack(meshUserNode);
}

std::uint32_t SkinnedMeshRenderer::GetSkinnedVertexCount() const
{
    return cachedMesh != nullptr ? cachedMesh->GetVertexCount() : 0;
}

Transform* SkinnedMeshRenderer::GetRootBoneTransform() const
{
    if (Transform* root = m_RootBone.Resolve())
        return root;
    // Without a root bone the renderer's own transform serves. That can be null too, which
    // UpdateTransformInfo handles.
    return GetRenderTransform();
}

void SkinnedMeshRenderer::SetUpdateWhenOffscreen(bool update)
{
    m_UpdateWhenOffscreen = update;
    SetUpdateListMembership(IsActive());
    // The flag decides whether the box comes from the bones or from storage, so the old bounds no
    // longer hold.
    BoundsChanged();
}

void SkinnedMeshRenderer::SetLocalAABB(const AABB& box)
{
    m_AABB = box;
    // A box set by hand takes precedence: with the flag cleared, UpdateTransformInfo does not
    // replace it with one computed from the bones.
    m_DirtyAABB = false;
}

AABB SkinnedMeshRenderer::GetLocalAABB()
{
    // The rebuild is put off until a box is asked for, and both flags are cleared together because
    // one rebuild serves both.
    if (transformDirty || boundsDirty)
    {
        UpdateTransformInfo();
        transformDirty = false;
        boundsDirty = false;
    }
    return m_UpdateWhenOffscreen ? transformInfo.localAABB : m_AABB;
}

int SkinnedMeshRenderer::GetBonesPerVertex() const
{
    // A stored value other than the three forms (from a file or a script)
    // would leave the kernels nothing to write: it follows the quality level.
    if (IsBonesPerVertexForm(m_Quality))
        return m_Quality;
    const QualitySettings* settings = GetQualitySettings();
    // Reached for 0, which Reset stores, and for values such as 3. Without settings each vertex
    // follows a single bone.
    return settings != nullptr ? settings->GetCurrent().blendWeights : 1;
}

void SkinnedMeshRenderer::UpdateVisibleListMembership(bool active)
{
    if (visible && GetEnabled() && active)
    {
        // A node already in the list keeps its place instead of being added again.
        if (!visibleListNode.IsLinked())
            VisibleSkinnedRenderers().PushBack(visibleListNode);
    }
    else
    {
        visibleListNode.Unlink();
    }
}

void SkinnedMeshRenderer::UpdateRenderer()
{
    const bool active = IsActive();
    // Bones, or a separate root bone, can move while the renderer's own transform stays still.
    // Such a renderer is therefore marked dirty at each update and kept in the update list.
    if (GetEnabled() && active && (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0))
    {
        SetUpdateListMembership(true);
        transformDirty = true;
        BoundsChanged();
    }
    UpdateVisibleListMembership(active);
    Super::UpdateRenderer();
}

void SkinnedMeshRenderer::HandleBecameVisible()
{
    visible = true;
    // The bones or root bone may have moved while the renderer was out of view.
    if (m_UpdateWhenOffscreen || m_RootBone.GetInstanceID() != 0)
        transformDirty = true;
    UpdateVisibleListMembership(IsActive());
    needsSkinning = true;
    // A visible message can arrive without an earlier invisible one; at 0 there is no pause to
    // lift.
    if (cloth != nullptr && cloth->GetPauseCount() > 0)
        cloth->AdjustPauseCount(false);
}

void SkinnedMeshRenderer::HandleBecameInvisible()
{
    visible = false;
    UpdateVisibleListMembership(IsActive());
    if (cloth != nullptr)
        cloth->AdjustPauseCount(true);
}

bool SkinnedMeshRenderer::GetBoneWorldMatrices(Matrix4x4f* out, int count) const
{
    bool anyResolved = false;
    for (int i = 0; i < count; ++i)
    {
        // Entries past the end of m_Bones count as missing bones: with 3 bones and a count of 5,
        // entries 3 and 4 become the identity.
        const Transform* bone = i < static_cast<int>(m_Bones.size()) ? m_Bones[i].Resolve() : nullptr;
        if (bone == nullptr)
        {
            out[i] = Matrix4x4f::identity;
            continue;
        }
        bone->GetLocalToWorldMatrix(out[i]);
        anyResolved = true;
    }
    // One resolved bone is enough for true. False, also the answer for a count of 0, tells callers
    // that there is no real pose to use, although the output has been filled.
    return anyResolved;
}

bool SkinnedMeshRenderer::GetBoneMatricesRelativeTo(const Matrix4x4f& base, Matrix4x4f* out, int count) const
{
    if (!GetBoneWorldMatrices(out, count))
        return false;
    for (int i = 0; i < count; ++i)
    {
        // Copied first because out[i] is both an input and the destination of the multiplication.
        const Matrix4x4f bone = out[i];
        MultiplyMatrices4x4(base.GetPtr(), bone.GetPtr(), out[i].GetPtr());
    }
    return true;
}

bool SkinnedMeshRenderer::CalculateSkinMatrices(const Matrix4x4f& rootMatrix, Matrix4x4f* palette, int count) const
{
    // Bind poses are read by bone index up to count, so a shorter list would be read past its end.
    if (cachedMesh == nullptr || static_cast<int>(cachedMesh->GetBindPoses().size()) < count)
        return false;
    ScratchMatrices bones(static_cast<std::size_t>(count));
    if (!GetBoneWorldMatrices(bones.data(), count))
        return false;
    // Each palette entry combines rootMatrix, the bone's world matrix and that bone's bind pose.
    MultiplyMatrix4x4PairsByBase(rootMatrix, bones.data(), cachedMesh->GetBindPoses().data(), palette,
                                 static_cast<std::uint32_t>(count));
    return true;
}

// The box comes out in the space the matrices lead to: world space from GetBoneWorldMatrices, or
// the base's space from GetBoneMatricesRelativeTo.
bool SkinnedMeshRenderer::CalculateBoneBasedBounds(const Matrix4x4f* boneMatrices, MinMaxAABB& out) const
{
    if (cachedMesh == nullptr)
        return false;
    const dynamic_array<MinMaxAABB>& boneBoxes = cachedMesh->GetCachedBonesBounds();
    const int boneCount = static_cast<int>(m_Bones.size());
    // Boxes and bones are paired by index, so their counts must match, and the highest bone index
    // used by the mesh must exist: index 19 needs at least 20 bones.
    if (static_cast<int>(boneBoxes.size()) != boneCount || boneCount <= cachedMesh->GetMaxBoneIndex())
        return false;
    out.Init();
    for (int i = 0; i < boneCount; ++i)
    {
        // A bone that influences no vertex has an invalid box and must not stretch the result.
        if (!boneBoxes[i].IsValid())
            continue;
        const AABB moved = BoxTransformedByMatrix(MinMaxToAABB(boneBoxes[i]), boneMatrices[i]);
        // The moved box is axis-aligned again, so its two extreme corners are enough to enclose
        // it.
        out.Encapsulate(moved.GetMin());
        out.Encapsulate(moved.GetMax());
    }
    // No bone influences a vertex: an empty box would make infinite bounds.
    return out.IsValid();
}

void SkinnedMeshRenderer::UpdateTransformInfo()
{
    transformInfo.invScale = 1.0f;
    Transform* root = GetRootBoneTransform();
    // With no transform the stored box serves as both the local and the world box.
    if (root == nullptr)
    {
        transformInfo.worldMatrix = Matrix4x4f::identity;
        transformInfo.transformType = 0;
        transformInfo.localAABB = m_AABB;
        transformInfo.worldAABB = m_AABB;
        return;
    }
    Vector3f position;
    Quaternionf rotation;
    const int scaleClass = root->GetPositionAndRotationWithScaleClass(position, rotation);
    // Only position and rotation go in. The root's scale is left out of this matrix and has to
    // reach the boxes separately, in UpdateBoundsFromStoredBox.
    transformInfo.worldMatrix.SetTR(position, rotation);
    transformInfo.transformType = static_cast<std::uint32_t>(scaleClass & ScaleOddNegative);
    // Blended normals come out shortened: the device renormalises them.
    if (GetBonesPerVertex() != 1)
        transformInfo.transformType |= ScaleNonUniform;

    const int boneCount = static_cast<int>(m_Bones.size());
    if (m_UpdateWhenOffscreen)
    {
        ScratchMatrices bones(static_cast<std::size_t>(boneCount));
        MinMaxAABB box;
        // If no bone resolves, or the mesh's bone boxes do not fit, control falls through to the
        // stored box below.
        if (GetBoneWorldMatrices(bones.data(), boneCount) && CalculateBoneBasedBounds(bones.data(), box))
        {
            transformInfo.worldAABB = MinMaxToAABB(box);
            transformInfo.localAABB = BoxInPoseSpace(transformInfo.worldAABB, position, rotation);
            return;
        }
    }
    // Computes the stored box once, relative to the root bone, so that later updates can move it
    // with the root without visiting the other bones.
    if (m_DirtyAABB)
    {
        ScratchMatrices bones(static_cast<std::size_t>(boneCount));
        MinMaxAABB box;
        if (GetBoneMatricesRelativeTo(root->GetWorldToLocalMatrix(), bones.data(), boneCount) &&
            CalculateBoneBasedBounds(bones.data(), box))
        {
            m_AABB = MinMaxToAABB(box);
            m_DirtyAABB = false;
        }
        else
        {
            // The flag stays set, so the next update tries again; until then the box is empty.
            m_AABB = AABB::zero;
        }
    }
    UpdateBoundsFromStoredBox(*root, position, rotation, scaleClass);
}

void SkinnedMeshRenderer::UpdateBoundsFromStoredBox(Transform& root, const Vector3f& position,
                                                    const Quaternionf& rotation, int scaleClass)
{
    // Without scale the root's matrix equals its pose, so the stored box is already the local box.
    if ((scaleClass & (ScaleUniform | ScaleNonUniform)) == 0)
    {
        transformInfo.localAABB = m_AABB;
        transformInfo.worldAABB = BoxTransformedByPose(m_AABB, position, rotation);
        return;
    }
    Matrix4x4f full;
    root.GetLocalToWorldMatrix(full);
    transformInfo.worldAABB = BoxTransformedByMatrix(m_AABB, full);
    Matrix4x4f inversePose;
    inversePose.SetTRInverse(position, rotation);
    Matrix4x4f scaleOnly;
    // Removing the pose from the full matrix leaves the scale. The world matrix lacks it, so the
    // local box must include it: with a root scale of 2, a stored extent of 1 becomes a local
    // extent of 2.
    MultiplyMatrices4x4(inversePose.GetPtr(), full.GetPtr(), scaleOnly.GetPtr());
    transformInfo.localAABB = BoxTransformedByMatrix(m_AABB, scaleOnly);
}

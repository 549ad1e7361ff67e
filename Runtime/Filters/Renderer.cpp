/*
 * Keeps a renderer's place in the scene in step with its enabled, visible and active state, and
 * holds its materials, bounds and property block. Joining is deferred: SetVisible puts the
 * renderer on an engine-wide list, UpdateAllRenderers drains that list, and UpdateRenderer adds it
 * to the scene and refreshes its node. Leaving happens at once through RemoveFromScene. A
 * sceneHandle of -1 means outside the scene, and changes to transform, layer or bounds reach the
 * scene only while a handle is held.
 */
#include "Runtime/Filters/Renderer.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/Culler.h"
#include "Runtime/Camera/LODGroup.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/Filters/RendererServices.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/MaterialPropertyBlock.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSource = "Runtime/Filters/Renderer";

IntrusiveList<Renderer>& RendererUpdateList()
{
    static IntrusiveList<Renderer> list;
    return list;
}

// Null until InitializeIdentityTransform has run and again after the clean-up; code that gets it
// through GetRenderTransform treats null as identity.
Transform* gIdentityTransform = nullptr;

AnimationCullingHooks& AnimationCulling()
{
    return InstalledHooks<AnimationCullingHooks>::Get();
}

void OnTransformChanged(Object* receiver, int, MessageData&)
{
    // The cast holds because InitializeClass registers this handler for the Renderer class id.
    static_cast<Renderer*>(receiver)->TransformChanged();
}

void OnLayersChanged(Object* receiver, int, MessageData&)
{
    static_cast<Renderer*>(receiver)->LayerChanged();
}

bool IsFinite(const Vector3f& v)
{
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Renderer)

Renderer::Renderer(MemLabelId label, ObjectCreationMode mode, RendererType type) : Component(label, mode), BaseRenderer(type)
{
}

Renderer::~Renderer()
{
    ClearPropertyBlock();
    if (cullingAnimation != nullptr)
        AnimationCulling().RendererRemoved(*cullingAnimation, *this);
    if (lodGroup != nullptr)
        lodGroup->RemoveCachedRenderer(*this);
    // A camera's visible list may still name it while it renders.
    Culler::ForgetRenderer(*this);
    // Deactivation normally took the renderer out of the scene already; one
    // destroyed without it must not leave the scene pointing at freed memory.
    if (sceneHandle != -1)
    {
        if (Mirun::Scene* scene = GetScene())
            scene->RemoveRenderer(sceneHandle);
    }
}

void Renderer::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChanged, kIntMessageParameter);
    RegisterMessageHandler(kClassID, kOnLayersChanged, &OnLayersChanged);
    InstallRendererServices();
}

void Renderer::CleanupClass()
{
    UninstallRendererServices();
}

void Renderer::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Passing the unchanged flag makes SetVisible compare the scene membership with the current
    // state again.
    if ((awakeMode & kDidLoadFromDisk) == 0)
        SetVisible(visible);
    // An active but disabled renderer joins the list too; UpdateRenderer then keeps it out of the
    // scene.
    SetUpdateListMembership(IsActive());
}

void Renderer::CheckConsistency()
{
    Super::CheckConsistency();
    FixSubsetIndices();
}

void Renderer::ContextReset()
{
    Super::ContextReset();
    SetMaterialCount(1);
}

void Renderer::SupportedMessagesDidChange(int supportedMessages)
{
    Super::SupportedMessagesDidChange(supportedMessages);
    if (sceneHandle == -1)
        return;
    // The node holds its own copy of this flag, so it must follow the game object's handlers.
    // Outside the scene nothing is lost: UpdateSceneNode sets it on entry.
    if (Mirun::Scene* scene = GetScene())
        scene->GetNode(sceneHandle).wantsWillRender = (supportedMessages & GameObject::kSupportsWillRenderObject) != 0;
}

void Renderer::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    RemoveFromScene();
    SetUpdateListMembership(false);
}

void Renderer::BecameVisible()
{
    isVisible = true;
    if (cullingAnimation != nullptr)
        AnimationCulling().SetVisible(*cullingAnimation, true);
    MessageData data;
    SendMessage(kOnBecameVisible, data);
}

void Renderer::BecameInvisible()
{
    // Cleared before the message and the hook, so that both see the new state when visibility is
    // worked out again.
    isVisible = false;
    MessageData data;
    SendMessage(kOnBecameInvisible, data);
    if (cullingAnimation != nullptr)
        AnimationCulling().UpdateVisibilityFromRenderers(*cullingAnimation);
}

int Renderer::GetLayer() const
{
    const GameObject* owner = GetGameObject();
    return owner != nullptr ? static_cast<int>(owner->GetLayer()) : 0;
}

void Renderer::UpdateTransformInfo()
{
    Transform* transform = GetRenderTransform();
    transformInfo.invScale = 1.0f;
    if (transform != nullptr)
    {
        transformInfo.transformType = static_cast<std::uint32_t>(transform->GetLocalToWorldMatrix(transformInfo.worldMatrix));
    }
    else
    {
        transformInfo.worldMatrix = Matrix4x4f::identity;
        transformInfo.transformType = ScaleNone;
    }
    // A transform change marks the bounds dirty too, so a localAABB scaled by
    // the last refresh is always recomputed before it meets the full matrix.
    if (boundsDirty)
        UpdateLocalAABB();
    // Uses the full matrix and the unscaled local box, so it has to come before the scale is split
    // off below.
    transformInfo.worldAABB = BoxTransformedByMatrix(transformInfo.localAABB, transformInfo.worldMatrix);
    if (transform == nullptr || (transformInfo.transformType & (ScaleUniform | ScaleNonUniform)) == 0)
        return;
    Matrix4x4f scaleMatrix;
    float scale = 1.0f;
    const int scaleClass = transform->CalculateTransformMatrixScaleDelta(transformInfo.worldMatrix, scaleMatrix, scale);
    // A scale of 2 gives 0.5; without scaling the 1 set at the top stays.
    transformInfo.invScale = 1.0f / scale;
    if ((scaleClass & ScaleNonUniform) != 0)
    {
        // Measured again first, because the box may still carry the scale from an earlier refresh.
        // Under a scale of 3, an extent of 1 would otherwise grow to 9 instead of 3.
        UpdateLocalAABB();
        transformInfo.localAABB = BoxTransformedByMatrix(transformInfo.localAABB, scaleMatrix);
    }
}

PPtr<Material> Renderer::GetMaterial(int slot) const
{
    if (!IsValidSlot(slot))
        return PPtr<Material>();
    return m_Materials[slot];
}

int Renderer::GetSubsetIndex(int slot) const
{
    // Without a list, each slot draws the subset of the same number, and the slot is not
    // range-checked.
    if (m_SubsetIndices.empty() || !IsValidSlot(slot))
        return slot;
    return static_cast<int>(m_SubsetIndices[slot]);
}

// Logs an error for a bad slot, so callers only need to return.
bool Renderer::IsValidSlot(int slot) const
{
    if (slot >= 0 && slot < GetMaterialCount())
        return true;
    LogConsoleMessageString("Material slot " + std::to_string(slot) + " is out of range: the renderer has " +
                                std::to_string(GetMaterialCount()) + " material slots",
                            0, kSource, __LINE__, kLogError, GetInstanceID());
    return false;
}

void Renderer::UpdateRenderer()
{
    // Checked again here because a renderer can be switched off after it joined the update list.
    if (!ShouldBeInScene())
    {
        RemoveFromScene();
        return;
    }
    if (sceneHandle == -1)
    {
        if (Mirun::Scene* scene = GetScene())
            sceneHandle = scene->AddRenderer(*this);
    }
    UpdateSceneNode();
}

void Renderer::UpdateSceneNode()
{
    Mirun::Scene* scene = GetScene();
    if (sceneHandle == -1 || scene == nullptr)
        return;
    // Everything the scene keeps about the renderer is copied into the node here; a renderer
    // without a LOD group gets index 0 and mask 0.
    scene->SetNodeBounds(sceneHandle, GetWorldState());
    Mirun::SceneNode& node = scene->GetNode(sceneHandle);
    GameObject* owner = GetGameObject();
    node.wantsWillRender =
        owner != nullptr && (owner->GetSupportedMessages() & GameObject::kSupportsWillRenderObject) != 0;
    node.layer = static_cast<std::uint32_t>(GetLayer());
    const std::pair<int, std::uint32_t> lod =
        lodGroup != nullptr ? lodGroup->GetLODGroupIndexAndMask(*this) : std::pair<int, std::uint32_t>(0, 0);
    node.lodGroupIndex = lod.first;
    node.lodMask = lod.second;
}

void Renderer::RemoveFromScene()
{
    if (sceneHandle == -1)
        return;
    // Read before anything is undone. The message goes out last, when the handle is already -1, so
    // a handler that changes the renderer finds it fully out of the scene.
    const bool wasVisible = IsVisible();
    if (Mirun::Scene* scene = GetScene())
        scene->RemoveRenderer(sceneHandle);
    Culler::ForgetRenderer(*this);
    sceneHandle = -1;
    if (wasVisible)
        BecameInvisible();
}

bool Renderer::ShouldBeInScene() const
{
    return m_Enabled && visible && IsActive();
}

void Renderer::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    // The flag itself does not change; the call applies the new enabled state to the scene.
    SetVisible(visible);
}

void Renderer::SetVisible(bool newVisible)
{
    visible = newVisible;
    const bool shouldBeInScene = ShouldBeInScene();
    // Nothing to do when the scene already agrees. A renderer switched off while still waiting on
    // the list also returns here, and UpdateRenderer turns it away later.
    if (shouldBeInScene == (sceneHandle != -1))
        return;
    if (shouldBeInScene)
    {
        SetUpdateListMembership(true);
        return;
    }
    RemoveFromScene();
    SetUpdateListMembership(false);
    // RemoveFromScene reaches this hook only for a renderer that was visible, so it is asked here
    // for the others as well.
    if (cullingAnimation != nullptr)
        AnimationCulling().UpdateVisibilityFromRenderers(*cullingAnimation);
}

void Renderer::BoundsChanged()
{
    // Set even outside the scene, so that the box is measured again when it is next needed.
    boundsDirty = true;
    if (sceneHandle == -1)
        return;
    if (Mirun::Scene* scene = GetScene())
        scene->SetNodeDirty(sceneHandle);
}

void Renderer::TransformChanged()
{
    transformDirty = true;
    BoundsChanged();
}

void Renderer::LayerChanged()
{
    if (sceneHandle == -1)
        return;
    if (Mirun::Scene* scene = GetScene())
        scene->GetNode(sceneHandle).layer = static_cast<std::uint32_t>(GetLayer());
}

void Renderer::SetUpdateListMembership(bool member)
{
    // New members go to the front and a linked one keeps its place. Being linked in the local list
    // of UpdateAllRenderers counts too, so a renderer still waiting there is not moved.
    if (member && !updateListNode.IsLinked())
    {
        IntrusiveList<Renderer>& list = RendererUpdateList();
        if (IntrusiveListNode<Renderer>* first = list.front())
            IntrusiveList<Renderer>::InsertBefore(*first, updateListNode);
        else
            list.PushBack(updateListNode);
    }
    else if (!member)
    {
        updateListNode.Unlink();
    }
}

void UpdateAllRenderers()
{
    // The members are taken out first: a renderer that rejoins during its own
    // update, or is added by another's, lands in the engine-wide list and
    // waits for the next call, and one that leaves meanwhile is not visited.
    IntrusiveList<Renderer> walked;
    walked.Swap(RendererUpdateList());
    while (IntrusiveListNode<Renderer>* node = walked.front())
    {
        // Unlinked before the update: otherwise front() would return the same node again, and a
        // renderer asking to rejoin would be taken for a member already.
        node->Unlink();
        node->GetData()->UpdateRenderer();
    }
}

void Renderer::SetMaterialCount(int count)
{
    if (count < 0 || count == GetMaterialCount())
        return;
    // Added slots start without a material; a smaller count drops the last ones.
    m_Materials.resize(static_cast<std::size_t>(count));
    FixSubsetIndices();
    BoundsChanged();
}

void Renderer::FixSubsetIndices()
{
    // An empty list stays empty, because its emptiness is what tells GetRenderTransform to use the
    // renderer's own transform.
    if (m_SubsetIndices.empty() || m_SubsetIndices.size() == m_Materials.size())
        return;
    const std::size_t previous = m_SubsetIndices.size();
    m_SubsetIndices.resize(m_Materials.size());
    // Only added slots get their own number: {4, 5} grown to four slots becomes {4, 5, 2, 3}.
    for (std::size_t k = previous; k < m_SubsetIndices.size(); ++k)
        m_SubsetIndices[k] = static_cast<std::uint32_t>(k);
    BoundsChanged();
}

void Renderer::SetMaterial(PPtr<Material> material, int slot)
{
    if (IsValidSlot(slot))
        m_Materials[slot] = material;
}

void Renderer::SetSubsetIndex(int slot, int subset)
{
    if (!IsValidSlot(slot))
        return;
    // The first call fills the list so that the other slots keep their subsets: with 3 slots,
    // setting slot 1 to 7 gives {0, 7, 2}. A filled list also changes the render transform, hence
    // the dirty bounds.
    if (m_SubsetIndices.empty())
    {
        m_SubsetIndices.resize(m_Materials.size());
        for (std::size_t k = 0; k < m_SubsetIndices.size(); ++k)
            m_SubsetIndices[k] = static_cast<std::uint32_t>(k);
    }
    m_SubsetIndices[slot] = static_cast<std::uint32_t>(subset);
    BoundsChanged();
}

Material* Renderer::GetMaterialInstance(int slot, bool quiet)
{
    if (slot < 0)
    {
        // Called only for its error message.
        IsValidSlot(slot);
        return nullptr;
    }
    // A slot past the end is allowed here: it has no shared material, and the list grows to take
    // the instance. With 1 slot, asking for slot 2 leaves 3.
    Material* shared = slot < GetMaterialCount() ? m_Materials[slot].Resolve() : nullptr;
    Material* instance = Material::GetInstantiatedMaterial(shared, GetInstanceID(), quiet);
    // Storing the instance lets the next call find it in the slot. If the same material came back,
    // the slots stay untouched.
    if (instance != shared)
    {
        SetMaterialCount(std::max(GetMaterialCount(), slot + 1));
        m_Materials[slot] = instance;
    }
    return instance;
}

Transform* Renderer::GetRenderTransform() const
{
    // With subset indices the geometry is placed by the batch root, or by the identity transform
    // if there is none, and the object's own transform is not used.
    if (m_SubsetIndices.empty())
    {
        GameObject* owner = GetGameObject();
        return owner != nullptr ? owner->QueryComponent<Transform>() : nullptr;
    }
    if (Transform* root = m_StaticBatchRoot.Resolve())
        return root;
    return gIdentityTransform;
}

Matrix4x4f Renderer::GetLocalToWorldMatrix() const
{
    Matrix4x4f matrix = Matrix4x4f::identity;
    if (Transform* transform = GetRenderTransform())
        transform->GetLocalToWorldMatrix(matrix);
    return matrix;
}

Matrix4x4f Renderer::GetWorldToLocalMatrix() const
{
    Transform* transform = GetRenderTransform();
    return transform != nullptr ? transform->GetWorldToLocalMatrix() : Matrix4x4f::identity;
}

void Renderer::SetLightmapTilingOffset(const Vector4f& offset)
{
    if (!(offset == m_LightmapTilingOffset))
        m_LightmapTilingOffset = offset;
}

MaterialPropertyBlock& Renderer::GetPropertyBlock()
{
    // Made on first use and owned by the renderer. The reference ends with the next
    // SetPropertyBlock or ClearPropertyBlock.
    if (customProperties == nullptr)
        customProperties = new MaterialPropertyBlock();
    return *customProperties;
}

void Renderer::SetPropertyBlock(const MaterialPropertyBlock& block)
{
    // Copied before the old block is deleted, since the argument may be the renderer's own block
    // from GetPropertyBlock.
    MaterialPropertyBlock* copy = new MaterialPropertyBlock(block);
    ClearPropertyBlock();
    customProperties = copy;
}

void Renderer::ClearPropertyBlock()
{
    delete customProperties;
    customProperties = nullptr;
}

Vector3f Renderer::GetLightProbePosition(const TransformInfo* info)
{
    // The anchor wins, then the box the caller passed, then the renderer's own. That last one is
    // checked, so that infinite or NaN bounds give the origin instead of an unusable position.
    if (Transform* anchor = m_LightProbeAnchor.Resolve())
        return anchor->GetPosition();
    if (info != nullptr)
        return info->worldAABB.m_Center;
    const AABB& bounds = GetWorldState();
    if (IsFinite(bounds.m_Center) && IsFinite(bounds.m_Extent))
        return bounds.m_Center;
    return Vector3f(0, 0, 0);
}

void Renderer::InitializeIdentityTransform()
{
    // A second call keeps the existing transform, so pointers already handed out stay valid.
    if (gIdentityTransform != nullptr)
        return;
    Object* transform = CreateObjectOfClass<Transform>(kMemRenderer, kCreateObjectDefault);
    Object::AllocateInstanceID(transform);
    transform->Reset();
    // Hidden and not saved: the engine made it for itself. After the reset,
    // which clears the flags.
    transform->SetHideFlags(13);
    gIdentityTransform = static_cast<Transform*>(transform);
}

void Renderer::CleanupIdentityTransform()
{
    if (gIdentityTransform == nullptr)
        return;
    DestroySingleObject(gIdentityTransform);
    // Cleared so that GetRenderTransform cannot return the destroyed object and a later
    // initialisation makes a new one.
    gIdentityTransform = nullptr;
}

Transform* Renderer::GetIdentityTransform()
{
    return gIdentityTransform;
}

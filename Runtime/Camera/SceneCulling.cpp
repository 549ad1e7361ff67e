/*
 * Decides which scene nodes, animations and one-frame renderers a camera sees, and tells renderers
 * when they come into or go out of view. Scene::Cull drives it: an occlusion query or plane tests
 * give candidates, IsNodeVisible filters them, and the caller's callback has the last word. One
 * byte per node in m_Visibility gathers the results of several culls until NotifyBecameInvisible
 * rolls it over to the next frame. BeginCameraCull belongs before a round of culls, since it
 * rebuilds the occlusion data when asked and resets the animation flags.
 */
#include "Runtime/Camera/SceneCulling.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "External/occlusionkit/Visibility.h"
#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullingParameters.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Intersection.h"
#include "Runtime/Geometry/PlaneCullingKernels.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
// Visibility byte bits: seen in a cull of this frame, seen in the previous
// frame, became-visible sent this frame.
constexpr std::uint8_t kVisibleThisFrame = 1;
// The bits combine: 1 is newly seen and not yet told, 5 newly seen and told, 3 seen in both
// frames, and 2 seen last frame but not in this one.
constexpr std::uint8_t kVisibleLastFrame = 2;
constexpr std::uint8_t kNotifiedVisible = 4;

class SceneCameraHooks final : public CameraHooks
{
public:
    // This step sends became-invisible and rolls the visibility bytes over, so it marks the
    // boundary between two frames of culling.
    void UpdateDirtyRenderers() override
    {
        if (Mirun::Scene* scene = GetScene())
            scene->NotifyBecameInvisible();
    }
    void RenderFirstCameraList() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderTextureCameras();
    }
    void RenderCameras() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->RenderCameras();
    }
    // The scene's one-frame renderers were drawn by every camera.
    void EndPass() override
    {
        if (Mirun::Scene* scene = GetScene())
            scene->DestroyIntermediateRenderers();
    }
    bool GetCurrentCameraPixelSize(float& outWidth, float& outHeight) override
    {
        const RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        if (camera == nullptr)
            return false;
        const Rectf pixels = camera->GetScreenViewportRect();
        outWidth = pixels.width;
        outHeight = pixels.height;
        return true;
    }
    void SetWindowRect(int x, int y, int width, int height) override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
            manager->SetWindowRect(Rectf(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width),
                                         static_cast<float>(height)));
    }
};
SceneCameraHooks gSceneCameraHooks;

AnimationCullingHooks& AnimationCulling()
{
    return InstalledHooks<AnimationCullingHooks>::Get();
}

occlusionkit::Vec3 ToKit(const Vector3f& v)
{
    return {v.x, v.y, v.z};
}

void SetupOcclusionCamera(const CullingParameters& parameters, occlusionkit::QueryCamera& camera)
{
    // Only planes from index 6 on are passed as extras; the first six are left to the
    // world-to-clip matrix.
    for (int i = 6; i < parameters.cullingPlaneCount; ++i)
    {
        const Plane& plane = parameters.cullingPlanes[i];
        camera.AddExtraClipPlane({plane.normal.x, plane.normal.y, plane.normal.z, plane.distance});
    }
    camera.SetWorldToClip(parameters.worldToClip.GetPtr());
    camera.SetPosition(ToKit(parameters.position));
}

bool IntersectsPlanes(const CullingParameters& parameters, const AABB& bounds)
{
    return IntersectAABBPlanes(bounds, parameters.cullingPlanes, parameters.cullingPlaneCount);
}
} // namespace

bool IsAABBVisible(const CullingParameters& parameters, const AABB& bounds)
{
    if (parameters.occlusionBuffer != nullptr)
        return parameters.occlusionBuffer->IsBoxVisible(ToKit(bounds.GetMin()), ToKit(bounds.GetMax()));
    return IntersectsPlanes(parameters, bounds);
}

bool IsLayerDistanceCulled(std::uint32_t layer, const AABB& bounds, const CullingParameters& parameters)
{
    const float distance = parameters.layerCullDistances[layer & 31];
    if (parameters.layerCull == kLayerCullPlanar)
    {
        // The far plane's direction is kept and only its constant replaced, so in planar mode the
        // layer's entry must be a plane distance, not a range from the camera.
        Plane farPlane = parameters.cullingPlanes[CullingParameters::kFarPlaneIndex];
        farPlane.distance = distance;
        return !IntersectAABBPlanes(bounds, &farPlane, 1);
    }
    if (parameters.layerCull == kLayerCullSpherical)
    {
        if (distance == 0.0f)
            return false;
        // Measured to the box centre, whatever the box's size, and squared to avoid a root. With a
        // limit of 50, an offset of (30, 40, 0) gives 2500 and stays, while (30, 41, 0) gives 2581
        // and is culled. A limit of 0 means none.
        const Vector3f d = bounds.m_Center - parameters.position;
        return d.x * d.x + d.y * d.y + d.z * d.z > distance * distance;
    }
    return false;
}

bool IsNodeVisible(const Mirun::SceneNode& node, const AABB& bounds, const CullingParameters& parameters)
{
    if ((parameters.cullingMask & (1u << (node.layer & 31))) == 0 || node.renderer == nullptr || node.pendingRemoval)
        return false;
    // A zero lodMask skips the LOD test. Otherwise the node needs a bit in common with its group's
    // mask: 2 against 1 hides it, 2 against 3 keeps it. Without computed masks such a node is
    // hidden.
    if (node.lodMask != 0 &&
        (parameters.lodMasks == nullptr || (node.lodMask & parameters.lodMasks[node.lodGroupIndex]) == 0))
        return false;
    return !IsLayerDistanceCulled(node.layer, bounds, parameters);
}

namespace Mirun
{
void Scene::InitializeClass()
{
    InstalledHooks<CameraHooks>::Install(&gSceneCameraHooks);
}

void Scene::CleanupClass()
{
    InstalledHooks<CameraHooks>::Install(nullptr);
}

bool Scene::Cull(CullingParameters& parameters, CullCallback callback, void* userData,
                 const std::vector<BaseRenderer*>* extra)
{
    LODGroupManager* lod = GetLODGroupManagerPtr();
    // Computed before any node is tested, because IsNodeVisible rejects nodes with a LOD mask
    // while this is null.
    parameters.lodMasks = lod != nullptr ? lod->ComputeLODMasks(parameters) : nullptr;
    void* occlusionBlock = nullptr;
    CullNodes(parameters, callback, userData, occlusionBlock);
    CullAnimations(parameters);
    CullIntermediateRenderers(m_IntermediateRenderers, parameters, callback, userData);
    if (extra != nullptr)
        CullIntermediateRenderers(*extra, parameters, callback, userData);
    parameters.lodMasks = nullptr;
    // Freed only now, since the animation and intermediate passes still test boxes against the
    // buffer inside this block. Both pointers in the parameters are cleared so that none outlives
    // the cull.
    FreeWithLabel(occlusionBlock, kMemDefaultTemp);
    parameters.occlusionBuffer = nullptr;
    return NotifyBecameVisible();
}

void Scene::CullNodes(CullingParameters& parameters, CullCallback callback, void* userData, void*& occlusionBlock)
{
    const int nodeCount = GetNodeCount();
    const int staticCount = GetStaticObjectCount();
    // One slot per node is enough: the query is capped at the static count, and the loop after it
    // adds each later handle at most once.
    ScratchArray<std::int32_t> candidates(static_cast<std::size_t>(nodeCount));
    int candidateCount = 0;
    // The tests below read m_Bounds directly, so moved nodes must be brought up to date first.
    RefreshDirtyBounds();

    if (m_RuntimeVisibility != nullptr && parameters.useOcclusionCulling)
    {
        ScratchArray<std::int32_t> listed(static_cast<std::size_t>(nodeCount));
        occlusionkit::QueryCamera camera;
        SetupOcclusionCamera(parameters, camera);
        occlusionBlock = MallocWithLabel(occlusionkit::kOcclusionBufferSize, occlusionkit::kOcclusionBufferAlignment,
                                         kMemDefaultTemp);
        occlusionkit::OcclusionBuffer* buffer =
            occlusionkit::OcclusionBuffer::Construct(occlusionBlock, occlusionkit::kOcclusionBufferSize);
        m_RuntimeVisibility->AttachBuffer(buffer);
        const int listedCount = m_RuntimeVisibility->Query(m_QueryMode, listed.data(), std::min(staticCount, nodeCount), camera);
        m_RuntimeVisibility->DetachBuffer();
        // From here IsAABBVisible asks this buffer instead of the planes, both for the non-static
        // nodes below and for the later passes of the same cull.
        parameters.occlusionBuffer = buffer;
        const bool final = m_PVSData->AreResultsFinal();
        for (int i = 0; i < listedCount; ++i)
        {
            // The kit knows only the data's objects; a slot the scene does
            // not have is never a candidate.
            const int handle = listed[i];
            if (handle >= nodeCount)
                continue;
            // Results that are not final still need a plane test. IsAABBVisible would not give one
            // here, as it would go to the occlusion buffer.
            if (final || IntersectsPlanes(parameters, m_Bounds[handle]))
                candidates[candidateCount++] = handle;
        }
        for (int handle = staticCount; handle < nodeCount; ++handle)
        {
            if (IsAABBVisible(parameters, m_Bounds[handle]))
                candidates[candidateCount++] = handle;
        }
    }
    else
    {
        candidateCount = SelectAABBsIntersectingPlanes(m_Bounds.data(), nodeCount, parameters.cullingPlanes,
                                                       parameters.cullingPlaneCount, candidates.data());
    }

    // One pass: the callback changes no node, so filtering a candidate, handing
    // it over and marking it seen in turn gives what three passes would. A
    // camera's callback copies each renderer's transform info, and the
    // renderers lie scattered over the heap: those a few candidates ahead are
    // fetched meanwhile.
    constexpr int kFetchAhead = 4;
    for (int i = 0; i < candidateCount; ++i)
    {
        // With 10 candidates, step 0 fetches number 4 and step 5 fetches number 9; the last four
        // steps have nothing left to fetch.
        if (i + kFetchAhead < candidateCount)
        {
            if (const BaseRenderer* ahead = m_Nodes[candidates[i + kFetchAhead]].renderer)
                ahead->PrefetchTransformInfo();
        }
        const int handle = candidates[i];
        // A node that the callback refuses is not marked, so it gets no became-visible from this
        // cull. The bit is or-ed in to keep last frame's bit and the notified bit.
        if (IsNodeVisible(m_Nodes[handle], m_Bounds[handle], parameters) &&
            callback(userData, m_Nodes[handle], m_Bounds[handle]))
            m_Visibility[handle] |= kVisibleThisFrame;
    }
}

void Scene::CullAnimations(const CullingParameters& parameters)
{
    for (IntrusiveListNode<AnimationCullingRecord>* link = m_Animations.front(); link != nullptr && link != m_Animations.end();
         link = link->GetNext())
    {
        AnimationCullingRecord& record = *link->GetData();
        // Once one cull has seen an animation, later culls skip it until BeginCameraCull clears
        // the flag.
        if (record.visibleThisCull || record.animation == nullptr)
            continue;
        GameObject* owner = record.animation->GetGameObject();
        const std::uint32_t layer = owner != nullptr ? owner->GetLayer() : 0;
        if ((parameters.cullingMask & (1u << layer)) == 0)
            continue;
        const AABB bounds = AnimationCulling().GetWorldCullingBounds(*record.animation);
        if (IsAABBVisible(parameters, bounds) && !IsLayerDistanceCulled(layer, bounds, parameters))
        {
            AnimationCulling().SetVisible(*record.animation, true);
            record.visibleThisCull = true;
        }
    }
}

void Scene::CullIntermediateRenderers(const std::vector<BaseRenderer*>& renderers,
                                      const CullingParameters& parameters, CullCallback callback,
                                      void* userData) const
{
    for (BaseRenderer* renderer : renderers)
    {
        // These renderers have no slot in the scene, so a node is made up for the tests and no
        // visibility is recorded. It lives for one iteration: a callback must copy what it wants
        // to keep.
        SceneNode node;
        node.renderer = renderer;
        node.layer = static_cast<std::uint32_t>(renderer->GetLayer());
        node.isIntermediate = true;
        const AABB& bounds = renderer->GetWorldState();
        if (IsAABBVisible(parameters, bounds) && IsNodeVisible(node, bounds, parameters))
            callback(userData, node, bounds);
    }
}

void Scene::BeginCameraCull()
{
    if (m_NeedsRebuild)
    {
        // Cleared first, so a request raised during the rebuild would hold for the next call.
        m_NeedsRebuild = false;
        RebuildPVS();
    }
    IntrusiveListSafeIterator<AnimationCullingRecord> records(m_Animations);
    while (records.Next())
    {
        AnimationCullingRecord& record = *records.GetCurrent().GetData();
        // The flag still describes the previous round here, so an animation is switched off only
        // after no cull of that round saw it. It must be read before the reset below.
        if (!record.visibleThisCull && record.animation != nullptr)
            AnimationCulling().SetVisible(*record.animation, false);
        record.visibleThisCull = false;
    }
}

bool Scene::NotifyBecameVisible()
{
    bool told = false;
    SetLocked(true);
    // Most frames notify few nodes: the bytes are searched, not each node
    // tested. The scripts told may add nodes, so the bound and the bytes'
    // place are read anew after each.
    for (int handle = 0; handle < GetNodeCount(); ++handle)
    {
        const std::uint8_t* bytes = m_Visibility.data();
        // Only a byte of exactly 1 matches. With bytes 2, 3, 5, 1 the search from 0 lands on index
        // 3: the others are unseen, seen last frame too, or already told.
        const void* found = std::memchr(bytes + handle, kVisibleThisFrame, static_cast<std::size_t>(GetNodeCount() - handle));
        if (found == nullptr)
            break;
        handle = static_cast<int>(static_cast<const std::uint8_t*>(found) - bytes);
        SceneNode& node = m_Nodes[handle];
        // A pending node may hold a renderer destroyed during this walk.
        if (node.renderer == nullptr || node.pendingRemoval)
            continue;
        node.renderer->BecameVisible();
        // Turns 1 into 5, so another camera's cull in the same frame does not tell the renderer
        // twice.
        m_Visibility[handle] |= kNotifiedVisible;
        told = true;
    }
    SetLocked(false);
    return told;
}

void Scene::NotifyBecameInvisible()
{
    // Unlocked: the scripts told may change the arrays, so the bound is read anew.
    for (int handle = 0; handle < GetNodeCount(); ++handle)
    {
        SceneNode& node = m_Nodes[handle];
        // Exactly 2 means seen last frame and by no cull since. The roll-over waits until this
        // loop ends, because it turns 1, 3, 5 and 7 into 2 and would hide the difference.
        if (m_Visibility[handle] == kVisibleLastFrame && node.renderer != nullptr && !node.pendingRemoval)
            node.renderer->BecameInvisible();
    }
    for (std::uint8_t& visibility : m_Visibility)
        visibility = (visibility & kVisibleThisFrame) != 0 ? kVisibleLastFrame : 0;
}

void Scene::ClearVisibility()
{
    // Forgets last frame as well: no became-invisible follows for these nodes, and the next cull
    // that sees one reports it as newly visible.
    std::fill(m_Visibility.begin(), m_Visibility.end(), 0);
}

void Scene::AddAnimation(AnimationCullingRecord& record)
{
    // Adding a linked record again does not list it twice, but it does clear the flag, so the
    // animation must be seen again to stay visible.
    if (!record.link.IsLinked())
        m_Animations.PushBack(record.link);
    record.visibleThisCull = false;
}
} // namespace Mirun

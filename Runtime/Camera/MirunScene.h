#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

#include "External/occlusionkit/OcclusionData.h"
#include "External/occlusionkit/Visibility.h"
#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Serialize/SerializeUtility.h"

class BaseRenderer;
struct CullingParameters;
class OcclusionPortal;
class Renderer;

namespace Mirun
{
// An index into the scene's node arrays; -1 = not registered.
using SceneHandle = int;

// What a cull needs of one renderer, kept flat so a cull walks arrays
// without touching renderer objects.
struct SceneNode
{
    // Null in a static slot whose renderer left.
    BaseRenderer* renderer = nullptr;
    std::uint32_t layer = 0;
    // The static object of the occlusion data; -1 = dynamic.
    std::int32_t pvsIndex = -1;
    std::int32_t lodGroupIndex = 0;
    std::uint32_t lodMask = 0;
    bool isIntermediate = false;
    bool wantsWillRender = false;
    // Queued in the scene's dirty list.
    bool boundsDirty = false;
    // Removal requested while locked: invisible until removed.
    bool pendingRemoval = false;
};

// The level's registry of every renderer a camera could see, and the owner of
// its baked occlusion data. Nodes, bounds and visibility bytes are parallel
// arrays; removing a node moves the last one into the hole, except for the
// static objects of the occlusion data, which keep their slots. While locked
// (a cull walks the arrays and runs scripts), joins are refused and removals
// wait for ApplyPendingRemovals.
class Scene : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 29;
    static constexpr const char* kClassName = "Scene";
    static constexpr bool kIsAbstract = false;

    using RendererArray = std::vector<PPtr<Renderer>>;
    using PortalArray = std::vector<PPtr<OcclusionPortal>>;

    Scene(MemLabelId label, ObjectCreationMode mode);
    ~Scene() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    // The runtime visibility object is built before the next camera culls.
    void FinishLoad(int awakeMode) override;

    // -1 while locked: the renderer retries on its next update.
    SceneHandle AddRenderer(Renderer& renderer);
    SceneHandle AddNode(Renderer* renderer, std::uint32_t layer, const AABB& bounds);
    // The node's renderer; null after an "Invalid SceneHandle" error.
    BaseRenderer* RemoveRenderer(SceneHandle handle);
    void ApplyPendingRemovals();
    void SetNodeDirty(SceneHandle handle);
    void SetNodeBounds(SceneHandle handle, const AABB& bounds);
    void RefreshDirtyBounds();
    void SetLocked(bool locked);
    bool IsLocked() const { return m_LockCount != 0; }

    int GetNodeCount() const { return static_cast<int>(m_Nodes.size()); }
    SceneNode& GetNode(SceneHandle handle) { return m_Nodes[handle]; }
    const AABB& GetBounds(SceneHandle handle) const { return m_Bounds[handle]; }
    std::uint8_t GetVisibility(SceneHandle handle) const { return m_Visibility[handle]; }
    void SetVisibility(SceneHandle handle, std::uint8_t visibility) { m_Visibility[handle] = visibility; }
    int GetPendingRemovalCount() const { return static_cast<int>(m_PendingRemovals.size()); }

    // Occlusion data: the kit's validated copy of the bytes, or none when the
    // kit rejects them (the scene then culls by frustum only).
    void LoadPVSData(const std::uint8_t* bytes, std::size_t size);
    const occlusionkit::OcclusionData* GetPVSData() const { return m_PVSData.get(); }
    const occlusionkit::RuntimeVisibility* GetRuntimeVisibility() const { return m_RuntimeVisibility.get(); }
    const std::uint32_t* GetGateBits() const { return m_GateBits.empty() ? nullptr : m_GateBits.data(); }
    int GetGateWordCount() const { return static_cast<int>(m_GateBits.size()); }
    std::uint32_t GetQueryMode() const { return m_QueryMode; }
    void SetPVSObjectsArray(const RendererArray& renderers) { m_PVSObjectsArray = renderers; }
    void SetPVSPortalsArray(const PortalArray& portals) { m_PVSPortalsArray = portals; }
    bool NeedsRebuild() const { return m_NeedsRebuild; }
    void SetNeedsRebuild(bool rebuild) { m_NeedsRebuild = rebuild; }
    void ClearPVSRuntime();
    void RebuildPVS();
    void SetPortalOpen(int gateIndex, bool open);
    void ReleasePVS();

    // Called for every node that passed all tests; true accepts it.
    using CullCallback = bool (*)(void* userData, const SceneNode& node, const AABB& bounds);
    // Tests the registered nodes, the culled animations and the one-frame
    // renderers (the scene's, then extra's) against the parameters, then
    // raises the became-visible notifications; true when it raised any, so
    // scripts may have moved things since the callback saw them.
    bool Cull(CullingParameters& parameters, CullCallback callback, void* userData,
              const std::vector<BaseRenderer*>* extra);
    // Before each camera's cull: rebuilds the occlusion runtime once when
    // asked, and sets the animations no camera saw invisible.
    void BeginCameraCull();
    // Once a frame, early: closes the previous frame's culls.
    void NotifyBecameInvisible();
    void ClearVisibility();
    void AddAnimation(AnimationCullingRecord& record);
    // The camera hooks of the frame driver reach the scene from here.
    static void InitializeClass();
    static void CleanupClass();

    // One-frame renderers drawn by every camera; the scene owns them.
    void AddIntermediateRenderer(BaseRenderer* renderer) { m_IntermediateRenderers.push_back(renderer); }
    const std::vector<BaseRenderer*>& GetIntermediateRenderers() const { return m_IntermediateRenderers; }
    void DestroyIntermediateRenderers();

private:
    int GetStaticObjectCount() const;
    void TellRenderer(SceneHandle handle);
    void SwapNodes(SceneHandle a, SceneHandle b);
    void AssignStaticSlots();
    void BindPortals();
    std::vector<std::uint8_t> GetPVSBytes() const;
    void CullNodes(CullingParameters& parameters, CullCallback callback, void* userData,
                   void*& occlusionBlock);
    void CullAnimations(const CullingParameters& parameters);
    void CullIntermediateRenderers(const std::vector<BaseRenderer*>& renderers, const CullingParameters& parameters,
                                   CullCallback callback, void* userData) const;
    // True when any renderer was told.
    bool NotifyBecameVisible();

    std::vector<BaseRenderer*> m_IntermediateRenderers;
    std::vector<std::int32_t> m_PendingRemovals;
    RendererArray m_PVSObjectsArray;
    PortalArray m_PVSPortalsArray;
    std::vector<SceneNode> m_Nodes;
    std::vector<AABB> m_Bounds;
    std::vector<std::uint8_t> m_Visibility;
    std::vector<std::int32_t> m_DirtyNodes;
    IntrusiveList<AnimationCullingRecord> m_Animations;
    std::unique_ptr<occlusionkit::RuntimeVisibility> m_RuntimeVisibility;
    std::vector<std::uint32_t> m_GateBits;
    std::unique_ptr<occlusionkit::OcclusionData> m_PVSData;
    std::uint32_t m_QueryMode = 1;
    std::int32_t m_LockCount = 0;
    bool m_NeedsRebuild = false;
};

template <class TransferFunction> void Scene::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    std::vector<std::uint8_t> bytes;
    if constexpr (!std::is_same_v<TransferFunction, StreamedReadTransfer>)
        bytes = GetPVSBytes();
    transfer.Transfer(bytes, "m_PVSData");
    if constexpr (std::is_same_v<TransferFunction, StreamedReadTransfer>)
        LoadPVSData(bytes.data(), bytes.size());
    transfer.Transfer(m_QueryMode, "m_QueryMode");
    transfer.Transfer(m_PVSObjectsArray, "m_PVSObjectsArray");
    transfer.Transfer(m_PVSPortalsArray, "m_PVSPortalsArray");
}
} // namespace Mirun

// The scene of the loaded level; null before one is loaded or made.
Mirun::Scene* GetScene();

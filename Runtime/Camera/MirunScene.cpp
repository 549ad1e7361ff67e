/*
 * Keeps the renderers registered with the scene in parallel arrays of nodes, bounds and
 * visibility, indexed by scene handle, and matches them to baked occlusion data. After RebuildPVS
 * the first slots belong to the data's static objects, slot i to object i; dynamic nodes follow
 * and stay packed by moving the last one into a gap. Removals asked for under a lock are queued
 * until ApplyPendingRemovals is called.
 */
#include "Runtime/Camera/MirunScene.h"

#include <algorithm>
#include <utility>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/BaseRenderer.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/OcclusionPortal.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr const char* kSource = "Runtime/Camera/MirunScene";

AABB ToAABB(const occlusionkit::Box& box)
{
    const Vector3f min(box.min.x, box.min.y, box.min.z);
    const Vector3f max(box.max.x, box.max.y, box.max.z);
    return AABB((min + max) * 0.5f, (max - min) * 0.5f);
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(Mirun::Scene)

namespace Mirun
{
Scene::Scene(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode) {}

Scene::~Scene()
{
    DestroyIntermediateRenderers();
    // Without the data no slot is static, and with a lock count of 0 no removal is queued;
    // otherwise RemoveRenderer would leave nodes in place and the loop below would never end.
    ReleasePVS();
    m_LockCount = 0;
    bool rendererWasRegistered = false;
    while (!m_Nodes.empty())
    {
        if (BaseRenderer* removed = RemoveRenderer(0))
        {
            static_cast<Renderer*>(removed)->SetSceneHandle(-1);
            rendererWasRegistered = true;
        }
    }
    if (rendererWasRegistered)
        LogConsoleMessage("Scene is being destroyed while there are hidden renderers that are using it. This is likely "
                          "an editor script creating objects with hideFlags and leaving them enabled.",
                          0, kSource, 66, kLogError, 0);
}

void Scene::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_NeedsRebuild = true;
}

// Gives back -1 while locked. The handle is only returned, not stored in the renderer here.
SceneHandle Scene::AddRenderer(Renderer& renderer)
{
    if (IsLocked())
        return -1;
    const AABB bounds = renderer.GetWorldState();
    return AddNode(&renderer, static_cast<std::uint32_t>(renderer.GetLayer()), bounds);
}

SceneHandle Scene::AddNode(Renderer* renderer, std::uint32_t layer, const AABB& bounds)
{
    SceneNode node;
    node.renderer = renderer;
    node.layer = layer;
    m_Nodes.push_back(node);
    m_Bounds.push_back(bounds);
    m_Visibility.push_back(0);
    return static_cast<SceneHandle>(m_Nodes.size() - 1);
}

BaseRenderer* Scene::RemoveRenderer(SceneHandle handle)
{
    if (handle < 0 || handle >= GetNodeCount())
    {
        LogConsoleMessage("Invalid SceneHandle", 0, kSource, 303, kLogError, GetInstanceID());
        return nullptr;
    }
    BaseRenderer* removed = m_Nodes[handle].renderer;
    if (IsLocked())
    {
        m_PendingRemovals.push_back(handle);
        m_Nodes[handle].pendingRemoval = true;
        return removed;
    }
    if (handle < GetStaticObjectCount())
    {
        // The slot stays, so the data's object indices stay valid.
        m_Visibility[handle] = 0;
        m_Nodes[handle].renderer = nullptr;
        m_Nodes[handle].boundsDirty = false;
        return removed;
    }
    const SceneHandle last = GetNodeCount() - 1;
    // With five dynamic nodes, removing handle 2 moves node 4 there, and its renderer is told that
    // its handle is now 2.
    if (handle != last)
    {
        // A node without renderer moves too: leaving it would drop the last
        // node in place of the removed one.
        m_Nodes[handle] = m_Nodes[last];
        m_Bounds[handle] = m_Bounds[last];
        // The byte moves unchanged, so the moved renderer's became-visible and
        // became-invisible notifications stay in step.
        m_Visibility[handle] = m_Visibility[last];
        // The list still names the old handle, soon past the end, so the moved node is entered
        // again or its bounds would stay stale.
        if (m_Nodes[handle].boundsDirty)
            m_DirtyNodes.push_back(handle);
        TellRenderer(handle);
    }
    m_Nodes.pop_back();
    m_Bounds.pop_back();
    m_Visibility.pop_back();
    return removed;
}

void Scene::ApplyPendingRemovals()
{
    if (m_PendingRemovals.empty())
        return;
    std::vector<std::int32_t> pending;
    // RemoveRenderer queues into m_PendingRemovals if the scene is still locked, so the loop runs
    // over a list of its own.
    pending.swap(m_PendingRemovals);
    std::sort(pending.begin(), pending.end());
    // A handle queued twice would, on its second removal, take out the node that had just moved
    // into it.
    pending.erase(std::unique(pending.begin(), pending.end()), pending.end());
    // From the highest handle down, so a node moved down from the end never
    // lands on a handle still waiting.
    for (auto it = pending.rbegin(); it != pending.rend(); ++it)
        RemoveRenderer(*it);
}

void Scene::SetNodeDirty(SceneHandle handle)
{
    SceneNode& node = m_Nodes[handle];
    if (node.boundsDirty)
        return;
    node.boundsDirty = true;
    m_DirtyNodes.push_back(handle);
}

void Scene::SetNodeBounds(SceneHandle handle, const AABB& bounds)
{
    m_Bounds[handle] = bounds;
    // Cancels a refresh still waiting, so RefreshDirtyBounds does not replace these bounds with
    // the renderer's.
    m_Nodes[handle].boundsDirty = false;
}

void Scene::RefreshDirtyBounds()
{
    for (const std::int32_t handle : m_DirtyNodes)
    {
        if (handle >= GetNodeCount())
            continue;
        SceneNode& node = m_Nodes[handle];
        // A pending node may hold a renderer destroyed while the scene was locked.
        if (!node.boundsDirty || node.pendingRemoval)
            continue;
        if (node.renderer != nullptr)
            m_Bounds[handle] = node.renderer->GetWorldState();
        node.boundsDirty = false;
    }
    m_DirtyNodes.clear();
}

void Scene::SetLocked(bool locked)
{
    // Locks nest, so each true needs its false; unlocking does not apply queued removals by
    // itself.
    m_LockCount += locked ? 1 : -1;
}

void Scene::LoadPVSData(const std::uint8_t* bytes, std::size_t size)
{
    // The nodes are not touched here: RebuildPVS has to run before the slots match the new data's
    // objects.
    ReleasePVS();
    m_PVSData = occlusionkit::OcclusionData::Load(bytes, size);
}

std::vector<std::uint8_t> Scene::GetPVSBytes() const
{
    if (m_PVSData == nullptr)
        return {};
    return std::vector<std::uint8_t>(m_PVSData->GetBytes(), m_PVSData->GetBytes() + m_PVSData->GetTotalSize());
}

int Scene::GetStaticObjectCount() const
{
    return m_PVSData != nullptr ? m_PVSData->GetStaticObjectCount() : 0;
}

void Scene::TellRenderer(SceneHandle handle)
{
    // Only renderer components enter the node arrays.
    if (BaseRenderer* renderer = m_Nodes[handle].renderer)
        static_cast<Renderer*>(renderer)->SetSceneHandle(handle);
}

void Scene::SwapNodes(SceneHandle a, SceneHandle b)
{
    std::swap(m_Nodes[a], m_Nodes[b]);
    std::swap(m_Bounds[a], m_Bounds[b]);
    std::swap(m_Visibility[a], m_Visibility[b]);
    TellRenderer(a);
    TellRenderer(b);
}

void Scene::ClearPVSRuntime()
{
    m_RuntimeVisibility.reset();
    m_GateBits.clear();
    m_GateBits.shrink_to_fit();
    for (SceneNode& node : m_Nodes)
        node.pvsIndex = -1;
    // With the data hidden every node counts as dynamic, so renderer-less
    // slots really go.
    std::unique_ptr<occlusionkit::OcclusionData> hidden = std::move(m_PVSData);
    for (SceneHandle handle = 0; handle < GetNodeCount();)
    {
        // There is no step forward after a removal, as the last node now sits at this handle and
        // must be looked at too. While locked, a removal would only be queued and the loop would
        // never end, so empty nodes are passed over.
        if (m_Nodes[handle].renderer == nullptr && !IsLocked())
            RemoveRenderer(handle);
        else
            ++handle;
    }
    m_PVSData = std::move(hidden);
}

// The first pass tags one node per static object with its pvsIndex; the second moves the tagged
// nodes to those slots.
void Scene::AssignStaticSlots()
{
    const int staticCount = m_PVSData->GetStaticObjectCount();
    for (int object = 0; object < staticCount; ++object)
    {
        const int objectIndex = m_PVSData->GetObjectIndex(object);
        SceneHandle handle = -1;
        if (objectIndex < static_cast<int>(m_PVSObjectsArray.size()))
        {
            Renderer* renderer = m_PVSObjectsArray[objectIndex].Resolve();
            const SceneHandle registered = renderer != nullptr ? renderer->GetSceneHandle() : -1;
            // A pvsIndex other than -1 means an earlier object has claimed the node, so two
            // objects naming one renderer cannot share it.
            if (registered >= 0 && registered < GetNodeCount() && m_Nodes[registered].pvsIndex == -1)
                handle = registered;
        }
        // Every static object gets a node, so that objects 0 .. s-1 can all
        // sit at their own index: a missing, unregistered or already claimed
        // renderer, and an object index the array does not reach, get a
        // placeholder that is never visible.
        if (handle == -1)
            handle = AddNode(nullptr, 0, ToAABB(m_PVSData->GetObjectBounds(object)));
        m_Nodes[handle].pvsIndex = object;
    }
    for (SceneHandle index = 0; index < GetNodeCount(); ++index)
    {
        // Each swap puts one node in its final slot, and the node that arrives may need moving in
        // turn: pvsIndex values 2, 0, 1 become 1, 0, 2 and then 0, 1, 2.
        while (m_Nodes[index].pvsIndex != -1 && m_Nodes[index].pvsIndex != index)
        {
            const SceneHandle target = m_Nodes[index].pvsIndex;
            if (target >= GetNodeCount())
                break;
            SwapNodes(index, target);
        }
    }
}

void Scene::BindPortals()
{
    const int gateCount = m_PVSData->GetGateCount();
    if (gateCount == 0 || m_PVSPortalsArray.empty())
        return;
    // One bit per gate in 32-bit words, rounded up: 33 gates take 2 words. All bits start as
    // closed.
    m_GateBits.assign((gateCount + 31) / 32, 0u);
    // The address is handed over before any bit is set and is not passed again, so the words must
    // stay where they are while the runtime object lives.
    m_RuntimeVisibility->SetGateBits(m_GateBits.data());
    const int objectCount = static_cast<int>(m_PVSObjectsArray.size());
    const int portalCount = static_cast<int>(m_PVSPortalsArray.size());
    for (int gate = 0; gate < gateCount; ++gate)
    {
        const int portalIndex = m_PVSData->GetGateObjectIndex(gate) - objectCount;
        if (portalIndex < 0 || portalIndex >= portalCount || gate >= portalCount)
            continue;
        OcclusionPortal* portal = m_PVSPortalsArray[gate].Resolve();
        if (portal == nullptr)
            continue;
        portal->SetGateIndex(gate);
        if (portal->IsGateOpen())
            m_GateBits[gate >> 5] |= 1u << (gate & 31);
    }
}

void Scene::RebuildPVS()
{
    // m_DirtyNodes holds handles, which SwapNodes does not correct, so the list is emptied before
    // nodes change places.
    RefreshDirtyBounds();
    ClearPVSRuntime();
    if (m_PVSData == nullptr)
        return;
    AssignStaticSlots();
    m_RuntimeVisibility = std::make_unique<occlusionkit::RuntimeVisibility>(*m_PVSData);
    BindPortals();
}

void Scene::SetPortalOpen(int gateIndex, bool open)
{
    // The state is not lost by returning here: BindPortals asks each portal it binds whether it is
    // open at the next rebuild.
    if (m_RuntimeVisibility == nullptr || m_GateBits.empty())
        return;
    if (gateIndex < 0 || gateIndex >= m_PVSData->GetGateCount())
    {
        LogConsoleMessage("Invalid portal index", 0, kSource, 425, kLogError, GetInstanceID());
        return;
    }
    // Gate 37 is bit 5 of word 1.
    const std::uint32_t bit = 1u << (gateIndex & 31);
    if (open)
        m_GateBits[gateIndex >> 5] |= bit;
    else
        m_GateBits[gateIndex >> 5] &= ~bit;
}

void Scene::ReleasePVS()
{
    // The runtime object was built from the data and given the gate words, so it goes before both.
    m_RuntimeVisibility.reset();
    m_PVSData.reset();
    m_GateBits.clear();
    m_GateBits.shrink_to_fit();
}

// The leading :: reaches the free function; without it the name would mean this member.
void Scene::DestroyIntermediateRenderers()
{
    ::DestroyIntermediateRenderers(m_IntermediateRenderers, 0);
}
} // namespace Mirun

Mirun::Scene* GetScene()
{
    return DynamicCast<Mirun::Scene>(GetGlobalManager(kSceneSlot));
}

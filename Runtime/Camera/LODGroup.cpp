/*
 * Registers an object's detail levels with the LOD group manager and marks the scene nodes of the
 * renderers they list. Registration sets the group's index first and claims renderers second,
 * since the nodes are stamped with that index; leaving runs the other way round. The setters
 * change a field and then call Refresh, which leaves and registers again, so slot data and node
 * masks are rebuilt together. lodGroupIndex carries the state: -1 is unregistered, 0 is registered
 * without a slot of its own, and a positive value is a manager slot.
 */
#include "Runtime/Camera/LODGroup.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/LODGroupManager.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
void OnTransformChangedMessage(Object* receiver, int, MessageData& data)
{
    static_cast<LODGroup*>(receiver)->OnTransformChanged(data.GetInt());
}

// Null when there is no scene or the renderer's handle is -1, meaning it has no node; callers then
// skip the write.
Mirun::SceneNode* NodeOf(const Renderer& renderer)
{
    Mirun::Scene* scene = GetScene();
    if (scene == nullptr || renderer.GetSceneHandle() == -1)
        return nullptr;
    return &scene->GetNode(renderer.GetSceneHandle());
}
} // namespace

IMPLEMENT_OBJECT_SERIALIZE(LODGroup)

LODGroup::~LODGroup()
{
    Unregister();
}

void LODGroup::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &OnTransformChangedMessage, kIntMessageParameter);
    CreateLODGroupManager();
}

void LODGroup::CleanupClass()
{
    DestroyLODGroupManager();
}

void LODGroup::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    SetRegistered(IsActive());
    Refresh();
}

void LODGroup::CheckConsistency()
{
    Super::CheckConsistency();
    // Levels run from finest to coarsest, so the cut drops the coarsest ones. The manager's masks
    // have one bit per level and 8 bits in all.
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
}

void LODGroup::Reset()
{
    Super::Reset();
    m_LocalReferencePoint = Vector3f(0, 0, 0);
    m_ScreenRelativeTransitionHeight = 0.0f;
    m_Size = 1.0f;
    m_LODs.clear();
}

void LODGroup::ContextReset()
{
    Super::ContextReset();
    for (float height : {0.6f, 0.3f, 0.1f})
    {
        LOD level;
        level.screenRelativeHeight = height;
        m_LODs.push_back(level);
    }
}

void LODGroup::Deactivate(int deactivateMode)
{
    Super::Deactivate(deactivateMode);
    SetRegistered(false);
}

// Expects an unregistered group: SetRegistered and Refresh call Unregister first, as a second slot
// would overwrite the index of the first.
void LODGroup::Register()
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (m_Enabled && manager != nullptr)
        manager->AddLODGroup(*this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        lodGroupIndex = 0;
    // Runs after the index is set, because the nodes copy it. With index 0 the renderers are still
    // claimed, but they point at the dummy slot, whose mask stays 0.
    RegisterCachedRenderers();
}

void LODGroup::RegisterCachedRenderers()
{
    for (int level = 0; level < GetLODCount(); ++level)
    {
        const std::uint32_t bit = 1u << level;
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            Renderer* renderer = entry.renderer.Resolve();
            if (renderer == nullptr)
                continue;
            LODGroup* owner = renderer->GetLODGroup();
            if (owner == nullptr)
            {
                renderer->SetLODGroup(this);
                // A first claim replaces the node's mask, so bits from an earlier registration do
                // not linger.
                WriteNode(*renderer, lodGroupIndex, bit, false);
                cachedRenderers.push_back(renderer);
            }
            else if (owner == this)
            {
                // Already claimed by this group, so the level's bit is added: a renderer listed in
                // levels 0 and 2 goes from mask 1 to 5.
                WriteNode(*renderer, lodGroupIndex, bit, true);
            }
            else
            {
                // The group that claimed the renderer first keeps it; this one leaves its node and
                // the cache alone.
                LogConsoleMessageString(std::string("Renderer '") + renderer->GetName() +
                                            "' is registered with more than one LODGroup ('" + GetName() + "' and '" +
                                            owner->GetName() + "').",
                                        0, "Runtime/Camera/LODGroup", 202, kLogWarning, renderer->GetInstanceID());
            }
        }
    }
}

void LODGroup::WriteNode(Renderer& renderer, int index, std::uint32_t mask, bool addToMask) const
{
    if (Mirun::SceneNode* node = NodeOf(renderer))
    {
        node->lodGroupIndex = index;
        node->lodMask = addToMask ? node->lodMask | mask : mask;
    }
}

// Works from the cached list, not from m_LODs, so the right renderers are released even after
// SetLODs has replaced the levels.
void LODGroup::ClearCachedRenderers()
{
    for (Renderer* renderer : cachedRenderers)
    {
        renderer->SetLODGroup(nullptr);
        WriteNode(*renderer, 0, 0, false);
    }
    cachedRenderers.clear();
}

void LODGroup::Unregister()
{
    if (lodGroupIndex == -1)
        return;
    // Must come before RemoveLODGroup, which sets the index to -1 through SetLODGroupIndex and
    // would write that into the nodes of renderers still cached.
    ClearCachedRenderers();
    LODGroupManager* manager = GetLODGroupManagerPtr();
    // Index 0 is the shared dummy and must not be removed. Without a manager, as after
    // CleanupClass, just the index is reset.
    if (lodGroupIndex != 0 && manager != nullptr)
        manager->RemoveLODGroup(*this);
    else
        lodGroupIndex = -1;
}

void LODGroup::SetRegistered(bool registered)
{
    Unregister();
    if (registered)
        Register();
}

void LODGroup::Refresh()
{
    if (lodGroupIndex == -1)
        return;
    Unregister();
    Register();
}

void LODGroup::OnTransformChanged(int changeMask)
{
    LODGroupManager* manager = GetLODGroupManagerPtr();
    if (lodGroupIndex <= 0 || manager == nullptr)
        return;
    // Level limits depend on the world size, so a scale change recomputes the whole record; other
    // changes can only shift the reference point.
    if ((changeMask & Transform::ChangedScale) != 0)
        manager->UpdateGroupData(lodGroupIndex, *this, GetWorldReferencePoint(), GetWorldSpaceSize());
    else
        manager->SetWorldReferencePoint(lodGroupIndex, GetWorldReferencePoint());
}

// Builds the mask from the level lists by instance ID, whichever group has claimed the renderer.
// One listed in levels 1 and 2 gets 2 | 4 = 6, an unlisted one 0.
std::pair<int, std::uint32_t> LODGroup::GetLODGroupIndexAndMask(const Renderer& renderer) const
{
    std::uint32_t mask = 0;
    const int rendererID = renderer.GetInstanceID();
    for (int level = 0; level < GetLODCount(); ++level)
    {
        for (const LODRenderer& entry : m_LODs[level].renderers)
        {
            if (entry.renderer.GetInstanceID() == rendererID)
                mask |= 1u << level;
        }
    }
    return {lodGroupIndex, mask};
}

// Fills the gap with the last entry, so the cache does not keep its order. The renderer's group
// pointer and node are not touched here.
void LODGroup::RemoveCachedRenderer(Renderer& renderer)
{
    auto found = std::find(cachedRenderers.begin(), cachedRenderers.end(), &renderer);
    if (found == cachedRenderers.end())
        return;
    *found = cachedRenderers.back();
    cachedRenderers.pop_back();
}

// The manager calls this when it gives, moves or withdraws a slot. The nodes' level masks stay
// valid, as only the slot changes.
void LODGroup::SetLODGroupIndex(int index)
{
    lodGroupIndex = index;
    for (Renderer* renderer : cachedRenderers)
    {
        if (Mirun::SceneNode* node = NodeOf(*renderer))
            node->lodGroupIndex = index;
    }
}

void LODGroup::SetLODs(const std::vector<LOD>& lods)
{
    m_LODs = lods;
    if (m_LODs.size() > kMaximumLODLevels)
        m_LODs.resize(kMaximumLODLevels);
    Refresh();
}

void LODGroup::SetEnabled(bool enabled)
{
    m_Enabled = enabled;
    Refresh();
}

void LODGroup::SetScreenRelativeTransitionHeight(float height)
{
    m_ScreenRelativeTransitionHeight = height;
    Refresh();
}

void LODGroup::SetSize(float size)
{
    m_Size = size;
    Refresh();
}

void LODGroup::SetLocalReferencePoint(const Vector3f& point)
{
    m_LocalReferencePoint = point;
    Refresh();
}

Vector3f LODGroup::GetWorldReferencePoint() const
{
    const GameObject* owner = GetGameObject();
    const Transform* transform = owner != nullptr ? owner->QueryComponent<Transform>() : nullptr;
    return transform != nullptr ? transform->TransformPoint(m_LocalReferencePoint) : m_LocalReferencePoint;
}

float LODGroup::GetWorldSpaceSize() const
{
    const GameObject* owner = GetGameObject();
    const Transform* transform = owner != nullptr ? owner->QueryComponent<Transform>() : nullptr;
    if (transform == nullptr)
        return m_Size;
    const Vector3f scale = transform->GetLossyScale();
    // The largest axis counts, with its sign dropped: size 2 at scale (1, -3, 2) gives 6.
    return m_Size * std::max({std::fabs(scale.x), std::fabs(scale.y), std::fabs(scale.z)});
}

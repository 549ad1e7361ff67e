/*
 * Decides how an Animation component learns whether it is visible: from the renderers below it,
 * from a box registered with the scene, or not at all. SetCullingType and SetUpCulling leave one
 * mode and enter another, so that a component either owns a list of renderers or is linked into
 * the scene's culling. Renderers and the scene report back through the hook object installed here.
 * Each claimed renderer points back at its animation, and that pointer and m_CullingRenderers have
 * to be changed together.
 */
#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationComponentStates.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/MirunScene.h"
#include "Runtime/Filters/AnimationCullingHooks.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSourcePath = "Runtime/Animation/AnimationCulling";

// What renderers and the scene's culling reach the components through.
class ComponentCullingHooks final : public AnimationCullingHooks
{
public:
    void SetVisible(Animation& animation, bool visible) override { animation.SetVisible(visible); }
    void UpdateVisibilityFromRenderers(Animation& animation) override { animation.UpdateVisibilityFromRenderers(); }
    void RendererRemoved(Animation& animation, Renderer& renderer) override { animation.RendererRemoved(renderer); }
    AABB GetWorldCullingBounds(Animation& animation) override { return animation.GetWorldCullingBounds(); }
};

// Stateless and static, so the installed pointer stays valid and one object can serve all
// components.
ComponentCullingHooks gCullingHooks;

// The first renderer on the transform's game object.
Renderer* FirstRenderer(const Transform& transform)
{
    const GameObject* gameObject = transform.GetGameObject();
    if (gameObject == nullptr)
        return nullptr;
    for (int i = 0; i < gameObject->GetComponentCount(); ++i)
    {
        Component* component = gameObject->GetComponentAtIndex(i);
        // Accepts classes derived from Renderer too. Further renderers on the same object are not
        // considered.
        if (component != nullptr && component->IsDerivedFromClassID(Renderer::kClassID))
            return static_cast<Renderer*>(component);
    }
    return nullptr;
}
} // namespace

void Animation::InstallCullingHooks()
{
    InstalledHooks<AnimationCullingHooks>::Install(&gCullingHooks);
}

void Animation::CleanupClass()
{
    // Takes back both registrations, the culling hooks and the state access for network views.
    InstalledHooks<AnimationCullingHooks>::Install(nullptr);
    RemoveAnimationComponentStates();
}

void Animation::SetCullingType(int type)
{
    if (type == m_CullingType)
        return;
    // The old mode is left while m_CullingType still names it, since that value tells which
    // registration has to be undone.
    if (m_CullingType == kCulling_BasedOnRenderers)
        ClearCullingRenderers();
    else if (m_CullingType == kCulling_BasedOnClipBounds || m_CullingType == kCulling_BasedOnUserBounds)
        m_CullingRecord.link.Unlink();
    // Must be set before RebuildCullingRenderers runs: that function reads the type to see whether
    // the walk succeeded, and may itself change it to kCulling_AlwaysAnimate.
    m_CullingType = type;
    // The clip box is computed before joining, so it is current by the time the scene asks for it.
    if (type == kCulling_BasedOnClipBounds)
        RecomputeClipBounds();
    if (type == kCulling_BasedOnClipBounds || type == kCulling_BasedOnUserBounds)
        JoinSceneCulling();
    if (type == kCulling_BasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
}

// Rebuilds the registration for the present mode, where SetCullingType would return early because
// the type is unchanged. Both kinds are dropped first whatever the mode, so it can be called
// repeatedly.
void Animation::SetUpCulling()
{
    ClearCullingRenderers();
    m_CullingRecord.link.Unlink();
    if (m_CullingType == kCulling_BasedOnClipBounds)
        RecomputeClipBounds();
    if (m_CullingType == kCulling_BasedOnClipBounds || m_CullingType == kCulling_BasedOnUserBounds)
        JoinSceneCulling();
    if (m_CullingType == kCulling_BasedOnRenderers && !m_States.empty())
        RebuildCullingRenderers();
}

void Animation::JoinSceneCulling()
{
    // Keeps the record from being added twice. Without a scene the component simply stays
    // unlinked.
    if (m_CullingRecord.link.IsLinked())
        return;
    if (Mirun::Scene* scene = GetScene())
        scene->AddAnimation(m_CullingRecord);
}

void Animation::SetAnimateOnlyIfVisible(bool onlyIfVisible)
{
    // Passing false selects kCulling_AlwaysAnimate even if one of the box modes was in use.
    SetCullingType(onlyIfVisible ? kCulling_BasedOnRenderers : kCulling_AlwaysAnimate);
}

AABB Animation::GetLocalBounds() const
{
    if (m_CullingType == kCulling_BasedOnClipBounds)
        return m_ClipBounds;
    if (m_CullingType == kCulling_BasedOnUserBounds)
        return m_UserAABB;
    return AABB::zero;
}

void Animation::SetLocalBounds(const AABB& box)
{
    // Stored before the switch so that joining the scene finds the new box. If the user box mode
    // is already active, SetCullingType does nothing and this assignment is the whole effect.
    m_UserAABB = box;
    SetCullingType(kCulling_BasedOnUserBounds);
}

AABB Animation::GetWorldCullingBounds() const
{
    const GameObject* gameObject = GetGameObject();
    const Transform* transform = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
    // With no transform to place it, the local box is returned unchanged.
    if (transform == nullptr)
        return GetLocalBounds();
    Matrix4x4f localToWorld;
    transform->GetLocalToWorldMatrix(localToWorld);
    return BoxTransformedByMatrix(GetLocalBounds(), localToWorld);
}

void Animation::RecomputeClipBounds()
{
    // Builds the union of the clips' boxes from their corners: boxes spanning -1 to 1 and 0 to 3
    // on an axis give -1 to 3. References that do not resolve are skipped, and if none does the
    // result is the zero box.
    MinMaxAABB corners;
    for (const PPtr<AnimationClip>& reference : m_Animations)
    {
        if (const AnimationClip* clip = reference.Resolve())
        {
            corners.Encapsulate(clip->GetBounds().GetMin());
            corners.Encapsulate(clip->GetBounds().GetMax());
        }
    }
    m_ClipBounds = corners.IsValid() ? MinMaxToAABB(corners) : AABB::zero;
}

void Animation::ClearCullingRenderers()
{
    for (Renderer* renderer : m_CullingRenderers)
        renderer->SetCullingAnimation(nullptr);
    m_CullingRenderers.clear();
}

// Walks the hierarchy depth first and claims the first renderer of each game object. A renderer
// that already has an animation is a conflict, signalled by changing m_CullingType. The return
// ends only this branch; siblings are still visited and may be claimed, which the caller undoes.
void Animation::CollectCullingRenderers(Transform& transform)
{
    if (Renderer* renderer = FirstRenderer(transform))
    {
        if (renderer->GetCullingAnimation() != nullptr)
        {
            m_CullingType = kCulling_AlwaysAnimate;
            return;
        }
        renderer->SetCullingAnimation(this);
        m_CullingRenderers.push_back(renderer);
    }
    for (int i = 0; i < transform.GetChildrenCount(); ++i)
        if (Transform* child = transform.GetChild(i))
            CollectCullingRenderers(*child);
}

void Animation::RebuildCullingRenderers()
{
    // Own claims from an earlier walk must go first, or the new walk would take them for another
    // animation's.
    ClearCullingRenderers();
    GameObject* gameObject = GetGameObject();
    if (Transform* root = gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr)
        CollectCullingRenderers(*root);
    if (m_CullingType == kCulling_BasedOnRenderers)
    {
        UpdateVisibilityFromRenderers();
        return;
    }
    // Gives back what was claimed before and after the conflict, so the other animation's
    // renderers are the only ones left pointing at an owner.
    ClearCullingRenderers();
    const std::string name = gameObject != nullptr ? gameObject->GetName() : "";
    LogConsoleMessageString("Multiple visibility culling animations in the same hierarchy, animation culling for "
                            "animation component in " +
                                name + " will be turned off.",
                            0, kSourcePath, 0, kLogLog, GetInstanceID());
    if (IsAddedToManager())
        AddToManager();
}

void Animation::UpdateVisibilityFromRenderers()
{
    // One visible renderer is enough. An empty list gives false, so in this mode a component
    // without renderers counts as invisible.
    bool visible = false;
    for (const Renderer* renderer : m_CullingRenderers)
        visible = visible || renderer->IsVisible();
    SetVisible(visible);
}

void Animation::RendererRemoved(Renderer& renderer)
{
    for (auto entry = m_CullingRenderers.begin(); entry != m_CullingRenderers.end(); ++entry)
    {
        if (*entry != &renderer)
            continue;
        *entry = m_CullingRenderers.back();
        m_CullingRenderers.pop_back();
        return;
    }
}

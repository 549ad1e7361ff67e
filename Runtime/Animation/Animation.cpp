/*
 * Keeps the component's clip list and the states made from it in step, and chooses which manager
 * list, if any, advances the component. States are built from the clips on the first lookup; after
 * that, adding or removing a clip edits the states one by one. These edits rebind nothing
 * themselves: they set bits in m_DirtyMask, and the next sample acts on them. DropState and
 * DestroyStates take a state out of the list, the queue and the active blend cache before they
 * destroy it, so that later passes do not reach it through a raw pointer.
 */
#include "Runtime/Animation/Animation.h"

#include <algorithm>
#include <string_view>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/AnimationComponentStates.h"
#include "Runtime/Animation/AnimationManager.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectCreationMode.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Serialize/TransferUtility.h"

Animation::Animation(MemLabelId label, ObjectCreationMode mode)
    : Behaviour(label, mode),
      m_AffectedTransforms(STLAllocator<Transform*>(kMemAnimation)),
      m_CullingRenderers(STLAllocator<Renderer*>(kMemAnimation)),
      m_BoundCurves(STLAllocator<BoundCurve>(kMemAnimation)),
      m_MaterialTargets(STLAllocator<MaterialTarget>(kMemAnimation)),
      m_States(STLAllocator<AnimationState*>(kMemAnimation)),
      m_SyncLayers(STLAllocator<int>(kMemAnimation)),
      m_Animations(STLAllocator<PPtr<AnimationClip>>(kMemAnimation)),
      m_Queue(STLAllocator<QueuedAnimation>(kMemAnimation))
{
}

Animation::~Animation()
{
    ClearCullingRenderers();
    DestroyStates();
    // This also unregisters the destroy callbacks that carry this pointer; left in place, they
    // would call into a freed component.
    ClearBindings();
    m_CullingRecord.link.Unlink();
    m_AnimationManagerNode.Unlink();
}

void Animation::InitializeClass()
{
    RegisterFieldRename(kClassName, "m_PlayFixedFrameRate", "m_AnimatePhysics");
    RegisterFieldRename(kClassName, "m_AnimateIfVisible", "m_AnimateOnlyIfVisible");
    AnimationClip::SetClipModifiedHook(&AnimationState::OnClipModified);
    InstallCullingHooks();
    InstallAnimationComponentStates();
}

void Animation::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    SetUpCulling();
    constexpr int kPlayingAwakeModes =
        kDidLoadFromDisk | kInstantiateOrCreateFromCodeAwakeFromLoad | kActivateAwakeFromLoad;
    // FinishLoad(0), which the blend passes send after writing a component's fields, shares no bit
    // with the mask and so does not restart the default clip.
    if (m_PlayAutomatically && (awakeMode & kPlayingAwakeModes) != 0 && IsActive() && GetPlayingFlag())
        PlayDefaultAnimation(kStopAll);
}

void Animation::Deactivate(int mode)
{
    Super::Deactivate(mode);
    Stop();
    ClearBindings();
}

void Animation::AddToManager()
{
    // Unlinking first makes a second call a move between lists, and leaves the component in no
    // list on the returns below that do not push.
    m_AnimationManagerNode.Unlink();
    AnimationManager* manager = GetAnimationManager();
    if (manager == nullptr)
        return;
    const bool active = IsActive();
    if (!GetPlayingFlag())
    {
        if (active)
            manager->GetRegularList().PushBack(m_AnimationManagerNode);
        return;
    }
    // m_Visible starts out false, so in play a culling type other than kCulling_AlwaysAnimate
    // keeps the component out of the lists until it is made visible.
    const bool culled = !m_Visible && m_CullingType != kCulling_AlwaysAnimate;
    if (!GetEnabled() || culled || !active || m_States.empty())
        return;
    (m_AnimatePhysics ? manager->GetPhysicsList() : manager->GetRegularList()).PushBack(m_AnimationManagerNode);
}

void Animation::RemoveFromManager()
{
    m_AnimationManagerNode.Unlink();
}

void Animation::SetAnimatePhysics(bool animatePhysics)
{
    m_AnimatePhysics = animatePhysics;
    if (m_AnimationManagerNode.IsLinked())
        AddToManager();
}

int Animation::StateWrapMode(const AnimationClip& clip) const
{
    // A clip's wrap mode of 0 defers to the component: with m_WrapMode 2, a clip at 0 gives 2 and
    // a clip at 1 keeps 1.
    return clip.GetWrapMode() != 0 ? clip.GetWrapMode() : m_WrapMode;
}

// Sets no dirty bit, so the caller has to set kRebindCurves: the new state gets its curve array in
// RebuildBindings.
AnimationState* Animation::NewState(AnimationClip& clip, const std::string& name)
{
    auto* state = new AnimationState();
    state->Init(name, &clip, GetTimeManagerAccess().GetCurTime(), StateWrapMode(clip), false);
    m_States.push_back(state);
    return state;
}

void Animation::DestroyStates()
{
    States states {STLAllocator<AnimationState*>(kMemAnimation)};
    states.swap(m_States);
    m_Queue.clear();
    m_ActiveBlendStateCount = 0;
    for (AnimationState* state : states)
        AnimationStateUpdateScope::DestroyState(state);
}

void Animation::DropState(AnimationState* state)
{
    m_States.erase(std::remove(m_States.begin(), m_States.end(), state), m_States.end());
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [state](const QueuedAnimation& entry) { return entry.state == state; }),
                  m_Queue.end());
    // Queued clones borrow their source's curves: they must not outlive it.
    for (AnimationState* other : m_States)
    {
        if (!other->OwnsCurves() && other->GetCurves() != nullptr && other->GetCurves() == state->GetCurves())
        {
            other->ReleaseCurves();
            m_DirtyMask |= kRebindCurves;
        }
    }
    // Zero forces the next FillActiveBlendStates to rebuild its masks. It compares states by
    // address, so a new state allocated where this one was could otherwise pass for it.
    m_ActiveBlendStateCount = 0;
    m_DirtyMask |= kResortStates;
    AnimationStateUpdateScope::DestroyState(state);
}

void Animation::BuildStatesIfNeeded()
{
    if (!m_States.empty() || m_Animations.empty())
        return;
    DestroyStates();
    for (const PPtr<AnimationClip>& reference : m_Animations)
        if (AnimationClip* clip = reference.Resolve())
            NewState(*clip, clip->GetName());
    if (m_CullingType == kCulling_BasedOnRenderers)
        RebuildCullingRenderers();
    m_DirtyMask |= kRebindCurves;
    if (IsAddedToManager())
        AddToManager();
}

AnimationState* Animation::GetState(std::string_view name)
{
    BuildStatesIfNeeded();
    for (AnimationState* state : m_States)
        if (state->GetName() == name)
            return state;
    return nullptr;
}

AnimationState* Animation::GetStateAtIndex(int index)
{
    BuildStatesIfNeeded();
    return m_States[index];
}

int Animation::GetStateCount()
{
    BuildStatesIfNeeded();
    return static_cast<int>(m_States.size());
}

void Animation::AddClip(AnimationClip& clip, const std::string& newName, int firstFrame, int lastFrame,
                        bool addLoopFrame)
{
    const bool cut = addLoopFrame || firstFrame != kNoFirstFrame || lastFrame != kNoLastFrame;
    AnimationClip* added = &clip;
    // The clip itself is stored only when its name and frames stay as they are; otherwise a copy
    // is renamed and cropped, so the caller's clip is not altered. Adding walk as "walk" shares
    // it, while adding it as "step" with frames 10 to 20 stores a cropped copy.
    if (cut || newName != clip.GetName())
    {
        added = static_cast<AnimationClip*>(
            Object::Produce(AnimationClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        CopySerializedState(clip, *added);
        RegisterRuntimeCreatedObject(added);
        added->SetName(newName.c_str());
        if (cut)
        {
            added->CropToFrames(firstFrame, lastFrame, addLoopFrame);
            added->MarkModified();
        }
    }

    const auto sameName = std::find_if(m_Animations.begin(), m_Animations.end(), [&](const PPtr<AnimationClip>& entry) {
        const AnimationClip* existing = entry.Resolve();
        return existing != nullptr && newName == existing->GetName();
    });
    if (sameName != m_Animations.end())
        *sameName = added;
    else
        m_Animations.push_back(added);
    if (m_CullingType == kCulling_BasedOnClipBounds)
        RecomputeClipBounds();

    // Without states, BuildStatesIfNeeded will make them from the clip list later. Adding just
    // this one would make m_States non-empty and keep the other clips from getting theirs.
    if (m_States.empty())
        return;
    m_DirtyMask |= kRebindCurves;
    const auto replaced = std::find_if(m_States.begin(), m_States.end(),
                                       [&](const AnimationState* state) { return state->GetName() == newName; });
    if (replaced != m_States.end())
        DropState(*replaced);
    NewState(*added, newName);
}

template <class Matches> void Animation::RemoveClipsWhere(Matches matchesClip, const std::string* stateName)
{
    bool removed = false;
    // Goes from the back: erase returns the entry after the removed one, and the next decrement
    // steps to the one before it. With A, B, C, erasing B returns C, and the decrement reaches A.
    for (auto entry = m_Animations.end(); entry != m_Animations.begin();)
    {
        --entry;
        if (matchesClip(entry->Resolve()))
        {
            entry = m_Animations.erase(entry);
            removed = true;
        }
    }
    if (!removed)
        return;
    // Gathered first because DropState erases from m_States, which would invalidate a loop over
    // it.
    States dropped {STLAllocator<AnimationState*>(kMemAnimation)};
    for (AnimationState* state : m_States)
        if (stateName != nullptr ? state->GetName() == *stateName : matchesClip(state->GetClip()))
            dropped.push_back(state);
    for (AnimationState* state : dropped)
        DropState(state);
    if (m_CullingType == kCulling_BasedOnClipBounds)
        RecomputeClipBounds();
    m_DirtyMask |= kRebindCurves;
}

void Animation::RemoveClip(const std::string& name)
{
    RemoveClipsWhere([&](const AnimationClip* clip) { return clip != nullptr && name == clip->GetName(); }, &name);
}

void Animation::RemoveClip(AnimationClip& clip)
{
    RemoveClipsWhere([&](const AnimationClip* candidate) { return candidate == &clip; }, nullptr);
}

void Animation::SetWrapMode(int mode)
{
    // Overrides existing states even where their clip has its own wrap mode; states built later go
    // through StateWrapMode, where the clip's non-zero mode wins.
    m_WrapMode = mode;
    for (AnimationState* state : m_States)
        state->SetWrapMode(mode);
}

IMPLEMENT_OBJECT_SERIALIZE(Animation)

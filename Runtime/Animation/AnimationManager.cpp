/*
 * Updates one list of components per call, all at the same time value read before the first of
 * them runs.
 */
#include "Runtime/Animation/AnimationManager.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Input/TimeManager.h"

void AnimationManager::Update()
{
    const TimeManager* timeManager = GetTimeManager();
    const bool inFixedStep = timeManager != nullptr && timeManager->IsUsingFixedTimeStep();
    Components& list = inFixedStep ? m_Physics : m_Regular;
    const double time = GetTimeManagerAccess().GetCurTime();
    AnimationStateUpdateScope scope;
    Components pending;
    pending.SpliceBack(list);
    while (!pending.empty())
    {
        Components::Node& node = *pending.front();
        // Linked back before its update, so a component that leaves during it unlinks from the
        // real list and is not put back afterwards.
        list.PushBack(node);
        node.GetData()->UpdateAnimation(time);
    }
}

AnimationManager* GetAnimationManager()
{
    return static_cast<AnimationManager*>(GetGlobalManager(kAnimationManagerSlot));
}

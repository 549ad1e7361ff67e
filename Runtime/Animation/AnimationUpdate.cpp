/*
 * Takes one Animation component through an update. Layers are synced first, since that sets the
 * time and effective speed the states then advance with; enabled states advance and may run event
 * handlers, marked states are dropped, the queue may start others, and the pose is sampled at the
 * end if needed. Handlers can drop states or destroy the component, so both are checked after a
 * state has advanced. States that stopped in this update are posed where they stopped for that one
 * sample.
 */
#include <algorithm>
#include <limits>
#include <utility>

#include "Runtime/Allocator/MemoryLabels.h"
#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Utilities/ScratchArray.h"

namespace
{
// How long a state has left to play: for ever unless it stops at its end.
double RemainingTime(const AnimationState& state)
{
    const int wrapMode = state.GetWrapMode();
    if (wrapMode != kWrapModeDefault && wrapMode != kWrapModeOnce)
        return std::numeric_limits<double>::infinity();
    return static_cast<double>(state.GetLength()) - state.GetTime();
}
} // namespace

void Animation::SyncLayerTime(int layer)
{
    double weightSum = 0.0;
    double speedSum = 0.0;
    double timeSum = 0.0;
    // A state of zero length has no normalised time: it would turn every
    // synced time into NaN, so it stays out of the sync.
    const auto synced = [layer](const AnimationState& state) {
        return state.GetEnabled() && state.GetLayer() == layer && state.GetLength() > 0.0f;
    };
    for (const AnimationState* state : m_States)
    {
        if (!synced(*state))
            continue;
        const double weight = std::max(state->GetWeight(), 0.0f);
        const double end = state->GetLength();
        weightSum += weight;
        // Uses the set speed, not the effective one, so a sync does not build on its own last
        // result. Two states of weight 1 and speed 1 with lengths 2 and 4 average 0.375 and get
        // effective speeds 0.75 and 1.5.
        speedSum += weight * (state->GetSpeed() / end);
        timeSum += weight * (state->GetTime() / end);
    }
    // Without weight there is no average to form, and the states keep their own times and speeds.
    if (weightSum <= 1e-4)
        return;
    for (AnimationState* state : m_States)
    {
        if (!synced(*state))
            continue;
        const double end = state->GetLength();
        state->SetEffectiveSpeed(static_cast<float>(speedSum / weightSum * end));
        state->SetTime(timeSum / weightSum * end);
    }
}

bool Animation::ServeQueue()
{
    // Limits stay valid for the entries that follow until one starts;
    // kStopAll entries wait for every layer and share one limit.
    bool started = false;
    List<std::pair<int, double>> limits {STLAllocator<std::pair<int, double>>(kMemAnimation)};
    const auto limitFor = [&](const QueuedAnimation& entry) {
        const bool allLayers = entry.playMode == kStopAll;
        const int key = allLayers ? std::numeric_limits<int>::min() : entry.state->GetLayer();
        for (const auto& [cachedKey, limit] : limits)
            if (cachedKey == key)
                return limit;
        // With no enabled state to wait for, the limit stays at minus infinity and the entry
        // starts at once.
        double limit = -std::numeric_limits<double>::infinity();
        for (const AnimationState* state : m_States)
            if (state->GetEnabled() && (allLayers || state->GetLayer() == key))
                limit = std::max(limit, RemainingTime(*state));
        limits.emplace_back(key, limit);
        return limit;
    };
    for (std::size_t index = 0; index < m_Queue.size();)
    {
        const QueuedAnimation entry = m_Queue[index];
        // An entry waits until the longest remaining play fits into its fade: a fade of 0.3 waits
        // with 0.5 left and starts with 0.3 left.
        if (entry.fadeLength < limitFor(entry))
        {
            ++index;
            continue;
        }
        // The index is not raised, as the next entry moves into this slot. The entry was copied
        // because erasing would invalidate a reference.
        m_Queue.erase(m_Queue.begin() + static_cast<std::ptrdiff_t>(index));
        CrossFade(*entry.state, entry.fadeLength, entry.playMode, false);
        limits.clear();
        started = true;
    }
    return started;
}

void Animation::UpdateAnimation(double time)
{
    // States dropped by event handlers stay readable until the update ends.
    AnimationStateUpdateScope scope;
    const int instanceID = GetInstanceID();
    for (int layer : m_SyncLayers)
        SyncLayerTime(layer);

    // Handlers may add or drop states: the walk goes over the states as they
    // were, skipping those dropped meanwhile.
    const std::size_t count = m_States.size();
    ScratchArray<AnimationState*> states(count);
    std::copy(m_States.begin(), m_States.end(), states.data());
    ScratchArray<AnimationState*> stopped(count);
    std::size_t stoppedCount = 0;
    bool needsSample = false;
    for (std::size_t index = 0; index < count; ++index)
    {
        AnimationState* state = states[index];
        if (!OwnsState(*state))
            continue;
        if (state->GetEnabled())
        {
            const bool stoppedNow = state->UpdateAnimation(time, *this);
            // Comes before the ownership test, because no member may be touched once a handler has
            // destroyed the component.
            if (!IsObjectAlive(instanceID, this))
                return;
            if (!OwnsState(*state))
                continue;
            if (stoppedNow && !state->IsMarkedForRemoval())
                stopped[stoppedCount++] = state;
        }
        needsSample = needsSample || Contributes(*state);
        // Collected before the drop below, so the last requests of a removed state still reach the
        // component.
        m_DirtyMask |= state->TakeDirtyMask();
        if (state->IsMarkedForRemoval())
            DropState(state);
    }
    // ServeQueue stands first, or the short circuit would skip it whenever a sample is already
    // due.
    needsSample = ServeQueue() || needsSample;

    if (stoppedCount == 0)
    {
        if (needsSample)
            SampleInternal();
        return;
    }
    // Stop has already disabled and rewound these states, so they are set back for the sample and
    // restored right after it.
    for (std::size_t i = 0; i < stoppedCount; ++i)
        stopped[i]->BeginFinalSample();
    SampleInternal();
    for (std::size_t i = 0; i < stoppedCount; ++i)
        stopped[i]->EndFinalSample();
}

void Animation::SetVisible(bool visible)
{
    m_Visible = visible;
    if (!GetPlayingFlag())
        return;
    const bool wasListed = m_AnimationManagerNode.IsLinked();
    AddToManager();
    // Nothing that uses the component may follow, since event handlers run in this update can
    // destroy it.
    if (!wasListed && m_AnimationManagerNode.IsLinked())
        UpdateAnimation(GetTimeManagerAccess().GetCurTime());
}

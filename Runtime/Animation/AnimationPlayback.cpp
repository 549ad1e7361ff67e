/*
 * Starts, fades, queues and stops the animation states of one component. Calls by name look the
 * state up and go on to the overloads that take a state, which refuse states the component does
 * not own. CrossFade does the switching: it brings the target in, takes the competing states out
 * and drops waiting queue entries. Queued playback works on a clone of the state, which lives in
 * m_States like the others and, while it waits, also has an entry in m_Queue.
 */
#include <algorithm>
#include <string>
#include <string_view>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ObjectError.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
// Fades of this length or shorter switch at once: Play passes 0 and takes that path, while a fade
// of 0.3 goes through FadeTo.
constexpr float kInstantFade = 0.001f;
} // namespace

bool Animation::OwnsState(const AnimationState& state) const
{
    // Compares addresses, not names: a state of the same name on another component is still
    // foreign.
    return std::find(m_States.begin(), m_States.end(), &state) != m_States.end();
}

void Animation::ReportMissingState(std::string_view name) const
{
    const std::string text(name);
    QUORVA_OBJECT_ERROR("The animation state " + text +
                            " could not be played because it couldn't be found!\nPlease attach an animation clip "
                            "with the name '" +
                            text + "' or call this function only for existing animations.",
                        this);
}

void Animation::ReportForeignState(const AnimationState& state) const
{
    QUORVA_OBJECT_ERROR("The animation state " + state.GetName() +
                            " could not be played because it is not attached to the animation component!\nYou have "
                            "to provide an animation state that is attached to the same animation component.",
                        this);
}

// Stops the clones of the matching queue entries, marks them for removal and erases the entries.
// The states themselves stay in m_States here. The loop continues from the iterator that erase
// returns, since the old one is invalid by then.
template <class Matches> void Animation::RemoveQueued(Matches matches)
{
    for (auto entry = m_Queue.begin(); entry != m_Queue.end();)
    {
        if (!matches(*entry->state))
        {
            ++entry;
            continue;
        }
        entry->state->Stop();
        entry->state->MarkForRemoval();
        entry = m_Queue.erase(entry);
    }
}

// Returns true even when the name is unknown; that case shows only as the logged error.
bool Animation::Play(const std::string& name, int playMode)
{
    if (playMode == kPlayQueued)
        CrossFadeQueued(name, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(name, 0.0f, playMode);
    return true;
}

void Animation::CrossFade(std::string_view name, float fadeLength, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        ReportMissingState(name);
    else
        CrossFade(*state, fadeLength, playMode, true);
}

void Animation::CrossFade(AnimationState& target, float fadeLength, int playMode, bool stopQueued)
{
    // A state of another component would fade this one's states out for
    // nothing: it is refused before anything changes.
    if (!OwnsState(target))
    {
        ReportForeignState(target);
        return;
    }
    // Without kStopAll only the target's layer is touched: a target on layer 1 leaves a state on
    // layer 0 playing as it was.
    const bool allLayers = playMode == kStopAll;
    const int layer = target.GetLayer();
    for (AnimationState* state : m_States)
    {
        if (!allLayers && state->GetLayer() != layer)
            continue;
        if (state == &target)
        {
            state->SetEnabled(true);
            if (fadeLength > kInstantFade)
                state->FadeTo(1.0f, fadeLength, false);
            else
                state->SetWeightImmediate(1.0f, false);
            state->SetAutoFadeOutLength(fadeLength);
        }
        else if (fadeLength > kInstantFade)
        {
            state->FadeTo(0.0f, fadeLength, true);
        }
        else
        {
            state->Stop();
            state->SetWeight(0.0f);
        }
    }
    // Only clones still waiting in m_Queue are dropped. A clone that is itself the target has no
    // entry there when QueueCrossFade starts it at once, so it survives this.
    if (stopQueued)
        RemoveQueued([&](const AnimationState& clone) { return allLayers || clone.GetLayer() == layer; });
}

void Animation::Blend(const std::string& name, float targetWeight, float fadeLength)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
        ReportMissingState(name);
    else
        Blend(*state, targetWeight, fadeLength);
}

// Enables and fades this one state; the other states and the queue keep going, unlike in
// CrossFade.
void Animation::Blend(AnimationState& state, float targetWeight, float fadeLength)
{
    if (!OwnsState(state))
    {
        ReportForeignState(state);
        return;
    }
    state.SetEnabled(true);
    state.FadeTo(targetWeight, fadeLength, false);
    state.SetAutoFadeOutLength(fadeLength);
}

// Gives queued playback a state of its own, so the source can go on playing with its own time and
// weight. A source named Run yields "Run - Queued Clone" with the parent name Run, by which Stop
// and IsPlaying find it again.
AnimationState* Animation::CloneStateForQueue(AnimationState& source)
{
    auto* clone = new AnimationState();
    clone->Init(source.GetName() + " - Queued Clone", source.GetClip(), GetTimeManagerAccess().GetCurTime(),
                source.GetWrapMode(), true);
    clone->SetParentName(source.GetName());
    clone->SetLayer(source.GetLayer());
    clone->ShareCurves(source);
    m_States.push_back(clone);
    // Appending ignores the layer and name order, so the states need sorting again.
    m_DirtyMask |= kResortStates;
    return clone;
}

AnimationState* Animation::QueueCrossFade(AnimationState& state, float fadeLength, int queueMode, int playMode)
{
    if (!OwnsState(state))
    {
        ReportForeignState(state);
        return nullptr;
    }
    AnimationState* clone = CloneStateForQueue(state);
    clone->SetRemoveWhenStopped();
    // With kCompleteOthers the play mode and fade length wait in the queue beside the clone.
    // Otherwise the fade starts now, and the clone passes CrossFade's ownership check because it
    // has already joined m_States.
    if (queueMode == kCompleteOthers)
        m_Queue.push_back({playMode, fadeLength, clone});
    else
        CrossFade(*clone, fadeLength, playMode, true);
    return clone;
}

AnimationState* Animation::CrossFadeQueued(const std::string& name, float fadeLength, int queueMode, int playMode)
{
    AnimationState* state = GetState(name);
    if (state == nullptr)
    {
        ReportMissingState(name);
        return nullptr;
    }
    return QueueCrossFade(*state, fadeLength, queueMode, playMode);
}

AnimationState* Animation::PlayQueued(const std::string& name, int queueMode, int playMode)
{
    return CrossFadeQueued(name, 0.0f, queueMode, playMode);
}

// False when no default clip resolves or no state plays it. The state is matched by clip rather
// than by name, so the states have to be built before the search.
bool Animation::PlayDefaultAnimation(int playMode)
{
    AnimationClip* clip = m_Animation.Resolve();
    if (clip == nullptr)
        return false;
    BuildStatesIfNeeded();
    const auto found = std::find_if(m_States.begin(), m_States.end(),
                                    [clip](const AnimationState* state) { return state->GetClip() == clip; });
    if (found == m_States.end())
    {
        LogConsoleMessageString("Default clip could not be found in attached animations list.", 0, __FILE__, __LINE__,
                                kLogLog, GetInstanceID());
        return false;
    }
    if (playMode == kPlayQueued)
        QueueCrossFade(**found, 0.0f, kCompleteOthers, kStopSameLayer);
    else
        CrossFade(**found, 0.0f, playMode, true);
    return true;
}

void Animation::Stop()
{
    for (AnimationState* state : m_States)
        state->Stop();
    // The waiting clones were stopped in the loop above, being members of m_States, so dropping
    // their entries is enough.
    m_Queue.clear();
}

void Animation::Stop(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        state->Stop();
    // Clones carry another name, so the lookup above misses them; without this pass a queued run
    // of the same animation would play on.
    for (AnimationState* state : m_States)
        if (state->IsClone() && state->GetParentName() == name)
            state->Stop();
    m_Queue.erase(std::remove_if(m_Queue.begin(), m_Queue.end(),
                                 [&](const QueuedAnimation& entry) { return entry.state->GetParentName() == name; }),
                  m_Queue.end());
}

// Moves every state to time 0, clones included, without enabling or stopping any. The overload
// below rewinds just the state of that exact name and ignores an unknown one.
void Animation::Rewind()
{
    for (AnimationState* state : m_States)
        state->SetTime(0.0);
}

void Animation::Rewind(const std::string& name)
{
    if (AnimationState* state = GetState(name))
        state->SetTime(0.0);
}

// Enabled is what counts, not weight: a state still fading in from weight 0 is already playing.
bool Animation::IsPlaying()
{
    BuildStatesIfNeeded();
    return std::any_of(m_States.begin(), m_States.end(),
                       [](const AnimationState* state) { return state->GetEnabled(); });
}

bool Animation::IsPlaying(const std::string& name)
{
    BuildStatesIfNeeded();
    return std::any_of(m_States.begin(), m_States.end(), [&](const AnimationState* state) {
        // A playing clone answers to its own name and to that of its source.
        const bool named = state->GetName() == name || (state->IsClone() && state->GetParentName() == name);
        return named && state->GetEnabled();
    });
}

bool Animation::IsPlayingLayer(int layer)
{
    return std::any_of(m_States.begin(), m_States.end(), [layer](const AnimationState* state) {
        return state->GetEnabled() && state->GetLayer() == layer;
    });
}

/*
 * Advances the playback of one clip: an update turns elapsed time into a new unwrapped and wrapped
 * time, fires the events passed on the way, then moves the weight along its fade. Init comes
 * first, since wrapping and the stop time depend on the clip range it reads. Setting the time or
 * reversing the speed resets the event cursor, which event firing also reads to notice what a
 * handler did. States dropped during an update wait in a list shared by all components until the
 * outermost update ends.
 */
#include "Runtime/Animation/AnimationState.h"

#include <cmath>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/Animation/AnimationCurve.h"
#include "Runtime/Animation/AnimationCurveUtility.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
const char* const kSourcePath = "Runtime/Animation/AnimationState";
constexpr float kFadeSpeedOfAnInstant = 100000.0f;
constexpr float kWeightEpsilon = 1e-4f;

int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}

// (time - start) repeated over length in double precision; a zero length
// holds the start.
double RepeatDouble(double time, double length)
{
    if (length == 0.0)
        return 0.0;
    // Floor keeps the result non-negative for reverse play: time -0.5 over length 2 gives -0.5 + 2
    // = 1.5.
    return time - std::floor(time / length) * length;
}

int gUpdateDepth = 0;
std::vector<AnimationState*>& DroppedStates()
{
    static std::vector<AnimationState*> states;
    return states;
}
} // namespace

AnimationStateUpdateScope::AnimationStateUpdateScope()
{
    ++gUpdateDepth;
}

AnimationStateUpdateScope::~AnimationStateUpdateScope()
{
    // Nested updates only lower the depth. The outermost one empties the shared list before
    // deleting, so no destructor runs while that list still holds its state.
    if (--gUpdateDepth > 0)
        return;
    std::vector<AnimationState*> dropped;
    dropped.swap(DroppedStates());
    for (AnimationState* state : dropped)
        delete state;
}

void AnimationStateUpdateScope::DestroyState(AnimationState* state)
{
    if (state == nullptr)
        return;
    if (gUpdateDepth > 0)
        DroppedStates().push_back(state);
    else
        delete state;
}

AnimationState::AnimationState() = default;

AnimationState::~AnimationState()
{
    m_Clip = nullptr;
    m_MixingTransforms.clear();
    m_Name.clear();
    ReleaseCurves();
    m_ClipUserNode.Unlink();
    ReleaseHandleWrapper(m_WrapperHandle);
}

void AnimationState::Init(const std::string& name, AnimationClip* clip, double currentTime, int wrapMode,
                          bool isClone)
{
    m_Flags2 = isClone ? kClone : 0;
    m_Clip = clip;
    // Curve ownership survives a repeated Init so that ReleaseCurves can still free the array; the
    // enabled, fade and removal bits are dropped.
    m_Flags &= (kOwnsCurves | kClipHasEvents);
    if (clip != nullptr)
    {
        ReadClipRange();
        clip->GetUsers().PushBack(m_ClipUserNode);
        m_Name = name;
        SetFlag(kClipHasEvents, clip->HasEvents());
    }
    m_EventIndex = -1;
    m_BlendMode = 0;
    SetCursorState(kCursorSearch);
    m_Layer = 0;
    m_Time = 0.0;
    m_Weight = 0.0f;
    m_LastUpdateTime = currentTime;
    m_AutoFadeOutLength = 0.0f;
    m_WrappedTime = 0.0f;
    m_Speed = 1.0f;
    m_EffectiveSpeed = 1.0f;
    // Needs the range and speed set above: it wraps the time against the range and picks the stop
    // time by the sign of the speed.
    SetWrapMode(wrapMode);
    SetTime(0.0);
    m_DirtyMask = kRebindCurves | kResortStates;
}

void AnimationState::ReadClipRange()
{
    const std::pair<float, float> range = m_Clip->GetTimeRange();
    m_RangeStart = range.first;
    m_RangeEnd = range.second;
}

void AnimationState::SetTime(double time)
{
    m_Time = time;
    m_WrappedTime = WrapTime(time);
    // The event index belongs to the old time. The next firing searches for it again, and events
    // jumped over do not fire.
    SetCursorState(kCursorSearch);
}

void AnimationState::SetWrapMode(int wrapMode)
{
    m_WrapMode = wrapMode;
    m_WrappedTime = WrapTime(m_Time);
    UpdateStopTime();
}

float AnimationState::WrapTime(double time) const
{
    const float t = static_cast<float>(time);
    const float start = m_RangeStart;
    const float end = m_RangeEnd;
    // The range is half open, so a time equal to the end goes through the wrap mode. With range 0
    // to 2, time 3 becomes 2 when clamped and stays 3 in the default mode.
    if (t < end && t >= start)
        return t;
    switch (m_WrapMode)
    {
    case kWrapModeLoop:
        return start + RepeatFloat(t - start, end - start);
    case kWrapModeOnce:
    case kWrapModeClampHold:
        return t >= end ? end : start;
    case kWrapModePingPong:
        return start + PingPong(t - start, end - start);
    default:
        return t;
    }
}

void AnimationState::UpdateStopTime()
{
    const bool forward = m_Speed >= 0.0f;
    if (m_WrapMode > kWrapModeOnce)
        m_StopTime = forward ? std::numeric_limits<float>::infinity() : -std::numeric_limits<float>::infinity();
    else
        m_StopTime = forward ? m_RangeEnd : m_RangeStart;
}

void AnimationState::SetSpeed(float speed)
{
    // Outside a pause, a new sign means the stored index points the wrong way, and zero counts as
    // a sign of its own. FireEvents relies on this reset to see that a handler turned the state.
    if (GetEventCursorState() != kCursorPausedAtEvent)
    {
        if (Sign(m_Speed) != Sign(speed))
            SetCursorState(kCursorSearch);
    }
    else if (speed != 0.0f)
    {
        int direction = Sign(speed);
        const float length = m_RangeEnd - m_RangeStart;
        if (m_WrapMode == kWrapModePingPong && length != 0.0f)
        {
            // On odd ping-pong cycles the clip runs against the play time. With range 0 to 2 and
            // time 3 the cycle is 1, so a positive speed steps the index down.
            const double cycle = std::floor((m_Time - m_RangeStart) / length);
            if (std::fmod(std::fabs(cycle), 2.0) == 1.0)
                direction = -direction;
        }
        SetCursorState(kCursorValid);
        // The index still rests on the event that paused the state; stepping off it keeps that
        // event from firing twice.
        m_EventIndex += direction;
    }
    m_Speed = speed;
    m_EffectiveSpeed = speed;
    UpdateStopTime();
}

void AnimationState::SetEnabled(bool enabled)
{
    // Time spent disabled must not count: enabled at 15 after a last update at 10, the state would
    // otherwise jump by 5 seconds.
    if (enabled && !GetEnabled())
        m_LastUpdateTime = GetTimeManagerAccess().GetCurTime();
    SetFlag(kEnabled, enabled);
}

void AnimationState::BeginFinalSample()
{
    constexpr float kFinalSampleWeight = 0.0001001f;
    // Stop has already rewound the wrapped time. The swap brings back the frozen one and parks the
    // rewound one, so exactly one EndFinalSample must follow to undo it.
    std::swap(m_WrappedTime, m_StopMomentWrappedTime);
    m_SavedWeight = m_Weight;
    m_Weight = kFinalSampleWeight;
    SetFlag(kEnabled, true);
}

void AnimationState::EndFinalSample()
{
    std::swap(m_WrappedTime, m_StopMomentWrappedTime);
    m_Weight = m_SavedWeight;
    SetFlag(kEnabled, false);
}

void AnimationState::Stop()
{
    if (GetEnabled() && (m_Flags & kRemoveWhenStopped) != 0)
        m_Flags |= kMarkedForRemoval;
    SetFlag(kEnabled, false);
    SetTime(0.0);
    SetFlag(kFading, false);
    SetFlag(kStopWhenFaded, false);
}

void AnimationState::FadeTo(float target, float length, bool stopWhenFaded)
{
    const float newSpeed = length > 0.001f ? (target - m_Weight) / length : (target - m_Weight) * kFadeSpeedOfAnInstant;
    // A running fade to the same target is not slowed: at -4 per second, a request from weight 0.5
    // to 0 over one second would give -0.5, so -4 stays.
    const bool keepFasterSpeed = IsFading() && std::fabs(m_TargetWeight - target) < kWeightEpsilon &&
                                 std::fabs(m_FadeSpeed) > std::fabs(newSpeed);
    if (!keepFasterSpeed)
        m_FadeSpeed = newSpeed;
    m_TargetWeight = target;
    SetFlag(kFading, true);
    SetFlag(kStopWhenFaded, stopWhenFaded);
    SetFlag(kAutoFadeOutStarted, false);
    // A weight already at its target gives speed zero, and AdvanceFade would not see the target
    // passed. The huge speed ends the fade on the next step that takes time.
    if (std::fabs(m_FadeSpeed) < kWeightEpsilon)
        m_FadeSpeed = kFadeSpeedOfAnInstant;
}

void AnimationState::SetWeightImmediate(float weight, bool stopWhenFaded)
{
    m_Weight = weight;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeOutStarted, false);
    SetFlag(kStopWhenFaded, stopWhenFaded);
}

bool AnimationState::AdvanceFade(float deltaTime, bool force)
{
    m_Weight += deltaTime * m_FadeSpeed;
    // Passing is strict, and the weight is then clamped: from 0.1 at -2 per second, a step of 0.1
    // gives -0.1, which becomes 0.
    const bool passedTarget = m_FadeSpeed > 0.0f ? m_Weight > m_TargetWeight : m_Weight < m_TargetWeight;
    const bool ended = force || passedTarget;
    if (!ended)
        return false;
    m_Weight = m_TargetWeight;
    SetFlag(kFading, false);
    SetFlag(kAutoFadeOutStarted, false);
    if (!GetStopWhenFaded())
        return false;
    // Saved before Stop rewinds the time, since the final sample needs the place where play ended.
    m_StopMomentWrappedTime = m_WrappedTime;
    Stop();
    return true;
}

bool AnimationState::UpdateFading(float deltaTime)
{
    bool stopped = false;
    if ((m_Flags & kAutoFadeOutStarted) == 0 && (m_WrapMode == kWrapModeDefault || m_WrapMode == kWrapModeOnce))
    {
        const float length = m_AutoFadeOutLength;
        // The fade-out starts its own length before the stop time. With stop time 2, length 0.5
        // and time 1.6 the overshoot is 0.1; from weight 1 the fade speed is -2, so the overshoot
        // takes off 0.2.
        const double past = m_Speed >= 0.0f ? m_Time - (static_cast<double>(m_StopTime) - length)
                                            : static_cast<double>(m_StopTime) + length - m_Time;
        const float overshoot = static_cast<float>(past);
        if (overshoot > 0.0f)
        {
            FadeTo(0.0f, length, true);
            // FadeTo clears this bit, so it is set only afterwards; it keeps the next update from
            // starting the fade-out again. A zero length then forces the end, and the state stops
            // in this same call.
            m_Flags |= kAutoFadeOutStarted;
            stopped = AdvanceFade(overshoot, length == 0.0f);
        }
    }
    if (IsFading())
        return AdvanceFade(deltaTime, false);
    return stopped;
}

bool AnimationState::UpdateAnimation(double currentTime, Animation& component)
{
    // Handlers may drop this very state: it outlives the update.
    AnimationStateUpdateScope scope;
    const float deltaTime = static_cast<float>(currentTime - m_LastUpdateTime);
    m_LastUpdateTime = currentTime;
    const float step = deltaTime * m_EffectiveSpeed;
    if (step != 0.0f)
    {
        const float oldWrapped = m_WrappedTime;
        const double previousTime = m_Time;
        const float unwrapped = m_WrappedTime + step;
        float newWrapped = unwrapped;
        m_Time += step;
        const float start = m_RangeStart;
        const float end = m_RangeEnd;
        const float length = end - start;
        bool moved = true;
        switch (m_WrapMode)
        {
        case kWrapModeLoop:
            // Folded from the double play time, not the float sum, so rounding does not build up
            // over many loops. With range 0 to 2, time 6.2 less three lengths gives 0.2.
            if (newWrapped >= end || newWrapped < start)
                newWrapped = start + static_cast<float>(RepeatDouble(m_Time - start, length));
            break;
        case kWrapModeOnce:
        case kWrapModeClampHold:
            newWrapped = m_Time < start ? start : (m_Time > end ? end : static_cast<float>(m_Time));
            break;
        case kWrapModeDefault:
            break;
        case kWrapModePingPong:
            newWrapped = start + PingPong(static_cast<float>(m_Time) - start, length);
            break;
        default:
            LogConsoleMessageString("Unknown wrapMode", 0, kSourcePath, 0, kLogError);
            newWrapped = oldWrapped;
            moved = false;
            break;
        }
        if (ClipHasEvents() && moved &&
            FireEventsForAdvance(previousTime, unwrapped, newWrapped, component) == FireResult::kComponentGone)
            return false;
        // A handler that set the time, or a pause or reversal at an event, has already placed the
        // state; writing the new time would lose that position.
        if (m_WrappedTime == oldWrapped)
            m_WrappedTime = newWrapped;
    }
    // Fades take the elapsed time unscaled, so they go on even at speed zero.
    return UpdateFading(deltaTime);
}

void AnimationState::SetLayer(int layer)
{
    m_Layer = layer;
    m_DirtyMask |= kResortStates;
}

float AnimationState::GetNormalizedTime() const
{
    return static_cast<float>(m_Time / m_RangeEnd);
}

void AnimationState::SetNormalizedTime(float time)
{
    SetTime(static_cast<double>(time) * m_RangeEnd);
}

float AnimationState::GetNormalizedSpeed() const
{
    return m_Speed / m_RangeEnd;
}

void AnimationState::SetNormalizedSpeed(float speed)
{
    m_Speed = speed * m_RangeEnd;
    m_EffectiveSpeed = m_Speed;
}

int AnimationState::TakeDirtyMask()
{
    const int mask = m_DirtyMask;
    m_DirtyMask = 0;
    return mask;
}

void AnimationState::AddMixingTransform(Transform& transform, bool recursive)
{
    m_MixingTransforms.emplace(transform.GetInstanceID(), recursive);
    m_DirtyMask |= kRebindCurves;
}

void AnimationState::RemoveMixingTransform(Transform& transform)
{
    if (m_MixingTransforms.erase(transform.GetInstanceID()) == 0)
    {
        const GameObject* gameObject = transform.GetGameObject();
        const std::string name = gameObject != nullptr ? gameObject->GetName() : "";
        LogConsoleMessageString("RemoveMixingTransform couldn't find transform '" + name +
                                    "' in a list of mixing transforms. You can only remove transforms that have been "
                                    "added through AddMixingTransform",
                                0, kSourcePath, 0, kLogError);
    }
    m_DirtyMask |= kRebindCurves;
}

bool AnimationState::ShouldMixTransform(Transform& transform) const
{
    // No entries means no restriction, so removing the last mixing transform opens the state to
    // every transform again.
    if (m_MixingTransforms.empty())
        return true;
    const auto exact = m_MixingTransforms.find(transform.GetInstanceID());
    if (exact != m_MixingTransforms.end())
        return true;
    for (const Transform* ancestor = transform.GetParent(); ancestor != nullptr; ancestor = ancestor->GetParent())
    {
        const auto found = m_MixingTransforms.find(ancestor->GetInstanceID());
        if (found != m_MixingTransforms.end() && found->second)
            return true;
    }
    return false;
}

void AnimationState::AllocateCurves(int count)
{
    ReleaseCurves();
    m_Curves = new void*[count]();
    m_Flags |= kOwnsCurves;
}

void AnimationState::ReleaseCurves()
{
    // Only the array of pointers is freed, not what its entries point to. The ownership bit may
    // stay set, as deleting null does nothing.
    if (OwnsCurves())
        delete[] m_Curves;
    m_Curves = nullptr;
}

void AnimationState::ShareCurves(const AnimationState& from)
{
    // Must run while the ownership bit still describes the old array. The new pointer is borrowed,
    // so the other state has to keep its array while this one uses it.
    ReleaseCurves();
    m_Curves = from.m_Curves;
    SetFlag(kOwnsCurves, false);
}

void AnimationState::OnClipModified(AnimationClip* clip, AnimationClip::UserList& users)
{
    for (auto* node = users.front(); node != nullptr && node != users.end(); node = node->GetNext())
    {
        AnimationState& state = *node->GetData();
        if (clip == nullptr)
        {
            // FireEvents tests the clip again after a handler returns, so a firing loop in
            // progress ends instead of reading a destroyed clip. The cached range stays as it was.
            state.m_Clip = nullptr;
            state.SetFlag(kClipHasEvents, false);
        }
        else
        {
            state.ReadClipRange();
            state.SetFlag(kClipHasEvents, clip->HasEvents());
        }
        state.m_DirtyMask |= kRebindCurves;
    }
}

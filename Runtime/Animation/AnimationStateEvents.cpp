/*
 * Dispatches the clip events that one step passes over. The update calls in with the play time
 * already advanced and the wrapped time still old; the step is split by wrap mode into one or two
 * straight legs, each run by FireEvents. The legs share the event cursor, which is set anew at the
 * seam or bounce between them. After each handler the code checks whether the component is gone or
 * the state was moved, and any result but kReached ends the step.
 */
#include <cmath>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"

namespace
{
int Sign(float value)
{
    return value > 0.0f ? 1 : (value < 0.0f ? -1 : 0);
}
} // namespace

// A clip time maps to timeBase plus its offset from rangeStart, or timeBase minus that offset when
// mirrored. The mapping is used only to place a state that a handler turned or halted at an event.
AnimationState::FireResult AnimationState::FireEvents(float upTo, bool forward, Animation& component,
                                                      float rangeStart, double timeBase, bool mirrored)
{
    const float entryWrapped = m_WrappedTime;
    const float entrySpeed = m_EffectiveSpeed;
    // Taken beforehand, as the component must not be touched once a handler has destroyed it.
    const int componentID = component.GetInstanceID();
    if (m_Clip == nullptr)
        return FireResult::kInterrupted;
    // Events must be in ascending time for the first match to be the nearest. The comparison is
    // inclusive, so an event exactly at the current time fires.
    if (GetEventCursorState() == kCursorSearch)
    {
        const AnimationClip::Events& events = m_Clip->GetEvents();
        const int count = static_cast<int>(events.size());
        int found = -1;
        if (forward)
        {
            for (int i = 0; i < count && found < 0; ++i)
                if (events[i].time >= entryWrapped)
                    found = i;
        }
        else
        {
            for (int i = count - 1; i >= 0 && found < 0; --i)
                if (events[i].time <= entryWrapped)
                    found = i;
        }
        if (found >= 0)
            m_EventIndex = found;
        SetCursorState(found >= 0 ? kCursorValid : kCursorExhausted);
    }
    if (GetEventCursorState() == kCursorExhausted)
        return FireResult::kReached;

    for (;;)
    {
        // A handler may have edited or destroyed the clip: read it afresh.
        if (m_Clip == nullptr || !ClipHasEvents())
            return FireResult::kInterrupted;
        const AnimationClip::Events& events = m_Clip->GetEvents();
        if (m_EventIndex < 0 || m_EventIndex >= static_cast<int>(events.size()))
            return FireResult::kReached;
        // The handler may change the clip's events while its own record is
        // handed to it: it gets a copy that lives for the call.
        AnimationEvent event = events[m_EventIndex];
        // The limit is inclusive; the first event beyond it stays under the cursor for the next
        // step.
        if (forward ? event.time > upTo : event.time < upTo)
            return FireResult::kReached;

        AnimationEvent::Dispatch(event, *this, component);
        if (LookUpLoadedObject(componentID) == nullptr)
            return FireResult::kComponentGone;

        if (GetEventCursorState() == kCursorSearch)
        {
            // An unchanged direction or a changed wrapped time means the handler chose a new
            // position, which stands.
            if (Sign(m_EffectiveSpeed) == Sign(entrySpeed) || m_WrappedTime != entryWrapped)
                return FireResult::kInterrupted;
            // Reversed in place: the state resumes exactly at the event.
            m_WrappedTime = event.time;
            const double offset = static_cast<double>(event.time) - rangeStart;
            m_Time = mirrored ? timeBase - offset : timeBase + offset;
            if (m_EffectiveSpeed == 0.0f)
            {
                // The index stays on the fired event; SetSpeed steps off it when play resumes.
                SetCursorState(kCursorPausedAtEvent);
            }
            else
            {
                // The next event now lies on the other side of the fired one: going forward at
                // index 3, it becomes 2.
                m_EventIndex += forward ? -1 : 1;
                SetCursorState(kCursorValid);
            }
            return FireResult::kInterrupted;
        }
        m_EventIndex += forward ? 1 : -1;
    }
}

AnimationState::FireResult AnimationState::FireEventsForAdvance(double previousTime, float unwrapped,
                                                                float newWrapped, Animation& component)
{
    const float start = m_RangeStart;
    const bool forward = m_EffectiveSpeed >= 0.0f;
    // Over a zero-length range there is neither seam nor bounce: the events
    // of a looping or ping-pong state fire as for a state that plays once.
    const bool zeroLength = m_RangeEnd == m_RangeStart;
    switch (m_WrapMode)
    {
    case kWrapModeLoop:
        if (!zeroLength)
            return FireLoop(unwrapped, newWrapped, forward, component);
        return FireEvents(static_cast<float>(m_Time), forward, component, start, start, false);
    case kWrapModePingPong:
        if (!zeroLength)
            return FirePingPong(previousTime, newWrapped, forward, component);
        return FireEvents(static_cast<float>(m_Time), forward, component, start, start, false);
    case kWrapModeOnce:
    case kWrapModeClampHold:
        // With timeBase and rangeStart equal, clip time and play time coincide.
        return FireEvents(static_cast<float>(m_Time), forward, component, start, start, false);
    default:
        return FireEvents(newWrapped, forward, component, start, start, false);
    }
}

AnimationState::FireResult AnimationState::FireLoop(float unwrapped, float newWrapped, bool forward,
                                                    Animation& component)
{
    const float start = m_RangeStart;
    const float end = m_RangeEnd;
    const double length = static_cast<double>(end) - start;
    const double time = m_Time;
    if (unwrapped >= end)
    {
        const double base = time - (newWrapped - start) - length;
        // The base is the play time at which the pass being left began. With range 0 to 2, play
        // time 6.2 and new wrapped time 0.2 it is 4, so an event at 1.95 lies at 5.95; the leg
        // after the seam uses 6.
        const FireResult first = FireEvents(end, forward, component, start, base, false);
        if (first != FireResult::kReached)
            return first;
        // The first leg leaves the cursor past the last event or exhausted, so the new pass has to
        // restart it at the first one.
        m_EventIndex = 0;
        SetCursorState(kCursorValid);
        return FireEvents(newWrapped, forward, component, start, base + length, false);
    }
    if (unwrapped < start)
    {
        const double base = time + (end - newWrapped);
        const FireResult first = FireEvents(start, forward, component, start, base, false);
        if (first != FireResult::kReached)
            return first;
        m_EventIndex = m_Clip != nullptr ? static_cast<int>(m_Clip->GetEventCount()) - 1 : -1;
        SetCursorState(kCursorValid);
        return FireEvents(newWrapped, forward, component, start, base - length, false);
    }
    return FireEvents(newWrapped, forward, component, start, time - (newWrapped - start), false);
}

AnimationState::FireResult AnimationState::FirePingPong(double previousTime, float newWrapped, bool forward,
                                                        Animation& component)
{
    const float start = m_RangeStart;
    const float end = m_RangeEnd;
    const float length = end - start;
    const double time = m_Time;
    const float previousCycle = std::floor((static_cast<float>(previousTime) - start) / length);
    const float cycle = std::floor((static_cast<float>(time) - start) / length);
    // The absolute value is needed because fmod keeps the sign: cycle -1 would give -1 and not
    // count as odd.
    const bool oddCycle = std::fmod(std::fabs(cycle), 2.0f) == 1.0f;
    const bool clipForward = oddCycle ? !forward : forward;
    if (previousCycle == cycle)
        return FireEvents(newWrapped, clipForward, component, start, time - (newWrapped - start), false);

    if (clipForward)
    {
        // Bounced at the start.
        const double base = forward ? time - (newWrapped - start) : time + (newWrapped - start);
        const FireResult first = FireEvents(start, false, component, start, base, forward);
        if (first != FireResult::kReached)
            return first;
        // The leg up to the bounce already fired an event lying exactly at the start, so the way
        // back begins after it. Testing for events first keeps front off an empty list.
        const bool eventAtStart = m_Clip != nullptr && m_Clip->HasEvents() && m_Clip->GetEvents().front().time == start;
        m_EventIndex = eventAtStart ? 1 : 0;
        SetCursorState(kCursorValid);
        return FireEvents(newWrapped, true, component, end, base, !forward);
    }
    // Bounced at the end.
    const double base = forward ? time - (end - newWrapped) : time + (end - newWrapped);
    // The base is the play time of the bounce: with range 0 to 2, play time 2.3 and new wrapped
    // time 1.7 it is 2.3 - 0.3 = 2.
    const FireResult first = FireEvents(end, true, component, end, base, !forward);
    if (first != FireResult::kReached)
        return first;
    const int last = m_Clip != nullptr ? static_cast<int>(m_Clip->GetEventCount()) - 1 : -1;
    const bool eventAtEnd = last >= 0 && m_Clip->GetEvents().back().time == end;
    // An event on the end has fired before the bounce: of four events with the last one there, the
    // way back starts at index 2.
    m_EventIndex = eventAtEnd ? last - 1 : last;
    SetCursorState(kCursorValid);
    return FireEvents(newWrapped, false, component, start, base, forward);
}

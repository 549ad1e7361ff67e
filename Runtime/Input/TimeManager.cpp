/*
 * Runs the game's clocks: a dynamic one that follows real time and a fixed one that advances in
 * equal steps. Update moves the dynamic clock once per pass, then StepFixedTime is called until it
 * returns false to bring the fixed clock up to it. m_ActiveTime is a copy of whichever clock is
 * current. Sync holds a pass back to keep to a frame rate cap.
 */
#include "Runtime/Input/TimeManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"

namespace
{
constexpr float kDefaultFixedTimestep = 0.02f;
constexpr float kMinimumFixedTimestep = 0.0001f;
constexpr float kMaximumFixedTimestep = 10.0f;
// The smallest step a pass advances by, so time never stands still.
constexpr double kMinimumFrameAdvance = 0.00001;
// Slack below the frame period, so a pass that ends a hair early is not held back a whole frame.
constexpr double kSyncSlack = 0.0001;
constexpr int kClockStallReadings = 1000;

TimeManagerClock& ProcessClock()
{
    static TimeManagerClock clock;
    return clock;
}

// Tiny or zero deltas, as at time scale 0, give 1 instead of a huge or infinite inverse.
float SafeInverse(float value)
{
    return value > 0.00001f ? 1.0f / value : 1.0f;
}
} // namespace

double TimeManagerClock::Now()
{
    return GetMonotonicTimeSeconds();
}

void TimeManagerClock::Sleep(double seconds)
{
    Thread::Sleep(seconds);
}

TimeManager::TimeManager(MemLabelId label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode), m_Clock(&ProcessClock())
{
    // Set before ResetTime, which divides by it.
    m_FixedTime.deltaTime = kDefaultFixedTimestep;
    ResetTime();
    SetTimeManagerAccess(this);
}

TimeManager::~TimeManager()
{
    // Another manager may have registered itself since, and its registration must survive this
    // one's destruction.
    if (&GetTimeManagerAccess() == this)
        SetTimeManagerAccess(nullptr);
}

// The clock is not owned: it must outlive its use here. Null goes back to the process clock.
void TimeManager::SetClock(TimeManagerClock* clock)
{
    m_Clock = clock != nullptr ? clock : &ProcessClock();
}

double TimeManager::Now() const
{
    return m_Clock->Now();
}

void TimeManager::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    m_FixedTime.smoothDeltaTime = m_FixedTime.deltaTime;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
}

void TimeManager::CheckConsistency()
{
    Super::CheckConsistency();
    // The step is clamped first because the maximum is then raised to at least one fixed step.
    m_FixedTime.deltaTime = std::clamp(m_FixedTime.deltaTime, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_MaximumTimestep = std::max(m_MaximumTimestep, m_FixedTime.deltaTime);
}

void TimeManager::ResetTime()
{
    m_DynamicTime.curTime = m_DynamicTime.lastTime = 0.0;
    m_FixedTime.curTime = m_FixedTime.lastTime = 0.0;
    m_FrameCount = m_RenderedFrameCount = 0;
    m_CaptureFramerate = 0;
    m_FixedTime.invDeltaTime = 1.0f / m_FixedTime.deltaTime;
    // Scripts running before the first measured pass see one nominal frame.
    const bool playing = GetPlayingFlag();
    m_DynamicTime.deltaTime = playing ? kDefaultFixedTimestep : 0.0f;
    m_DynamicTime.invDeltaTime = playing ? 1.0f / kDefaultFixedTimestep : 0.0f;
    m_DynamicTime.smoothDeltaTime = 0.0f;
    m_ActiveTime = m_DynamicTime;
    // After a reset the first Update leaves the clock at 0, the second advances one nominal frame
    // and real time counts from the third on, so time spent starting up does not appear as one
    // long frame.
    m_FirstFrame = m_Resync = m_FirstFixedFrame = true;
    const double now = Now();
    m_ZeroTime = m_RealStartTime = now;
    m_LevelLoadOffset = 0.0;
    m_RealtimeSinceZero = 0.0;
}

void TimeManager::UpdateDerivedDeltas(TimeHolder& clock)
{
    clock.invDeltaTime = SafeInverse(clock.deltaTime);
    // A smooth delta of 0 means no history yet, so the first delta is taken whole. Later, a smooth
    // delta of 0.02 and a new delta of 0.03 give 0.006 + 0.016 = 0.022.
    clock.smoothDeltaTime =
        clock.smoothDeltaTime == 0.0f ? clock.deltaTime : 0.2f * clock.deltaTime + 0.8f * clock.smoothDeltaTime;
}

void TimeManager::SetTime(double time)
{
    m_DynamicTime.lastTime = m_DynamicTime.curTime;
    m_DynamicTime.curTime = time;
    m_DynamicTime.deltaTime =
        time == 0.0 ? kDefaultFixedTimestep : static_cast<float>(time - m_DynamicTime.lastTime);
    UpdateDerivedDeltas(m_DynamicTime);
    m_ActiveTime = m_DynamicTime;
    // The next Update measures real time from this pass on, not from the time the scaling or clamping dropped.
    m_ZeroTime = Now() - m_DynamicTime.curTime;
}

void TimeManager::Update()
{
    ++m_FrameCount;
    ++m_RenderedFrameCount;
    const double current = m_DynamicTime.curTime;
    if (m_CaptureFramerate > 0)
    {
        // While capturing, real time is ignored and each pass lasts exactly one captured frame: at
        // 25 frames per second and scale 1, 0.04 s.
        SetTime(current + static_cast<double>(m_TimeScale * (1.0f / static_cast<float>(m_CaptureFramerate))));
        return;
    }
    if (m_FirstFrame)
    {
        m_FirstFrame = false;
        return;
    }
    if (m_Resync)
    {
        m_Resync = false;
        SetTime(current + static_cast<double>(m_TimeScale * kDefaultFixedTimestep));
        return;
    }

    m_RealtimeSinceZero = Now() - m_ZeroTime;
    // m_ZeroTime is placed so that real time measured from it matched curTime at the last pass;
    // the difference is what has passed since.
    const double elapsed = m_RealtimeSinceZero - current;
    if (elapsed > m_MaximumTimestep)
    {
        // A long stall is cut to the maximum: with a maximum of 0.1 s, a 2 s stall advances time
        // by 0.1 s at scale 1. SetTime then moves m_ZeroTime, so the rest is not made up later.
        SetTime(current + static_cast<double>(m_TimeScale * m_MaximumTimestep));
    }
    else if (elapsed < kMinimumFrameAdvance)
    {
        SetTime(current + kMinimumFrameAdvance);
    }
    else if (std::fabs(m_TimeScale - 1.0f) >= 0.000001f)
    {
        SetTime(current + static_cast<double>(m_TimeScale) * elapsed);
    }
    else
    {
        // At scale 1 the reading itself becomes the time and m_ZeroTime stays put, so no rounding
        // adds up over passes.
        m_DynamicTime.lastTime = current;
        m_DynamicTime.curTime = m_RealtimeSinceZero;
        m_DynamicTime.deltaTime = static_cast<float>(elapsed);
        UpdateDerivedDeltas(m_DynamicTime);
        m_ActiveTime = m_DynamicTime;
    }
}

// With a step of 0.02 and dynamic time at 0.05, a fixed clock at 0 steps to 0.02 and 0.04, then
// returns false because 0.06 lies ahead. Only that last call makes the dynamic clock active again,
// so a caller that stops early leaves fixed time in m_ActiveTime.
bool TimeManager::StepFixedTime()
{
    const double next = m_FixedTime.curTime + m_FixedTime.deltaTime;
    if (next > m_DynamicTime.curTime && !m_FirstFixedFrame)
    {
        m_InFixedTimeStep = false;
        m_ActiveTime = m_DynamicTime;
        return false;
    }
    m_FixedTime.lastTime = m_FixedTime.curTime;
    // Right after a reset one step runs at time 0.
    if (!m_FirstFixedFrame)
        m_FixedTime.curTime = next;
    m_ActiveTime = m_FixedTime;
    m_FirstFixedFrame = false;
    m_InFixedTimeStep = true;
    return true;
}

void TimeManager::Sync(int frameRateCap)
{
    const double now = Now();
    if (frameRateCap <= 0 ||
        std::fabs(static_cast<float>(now) - static_cast<float>(m_LastSyncTime)) < 0.000001f)
    {
        // Recorded even without a cap, so that one set later measures from the latest pass.
        m_LastSyncTime = now;
        return;
    }
    const double frameTime = 1.0 / frameRateCap - kSyncSlack;
    if (now - m_LastSyncTime >= frameTime)
    {
        // A late pass starts a new cadence from now, so the following passes are not shortened to
        // catch up.
        m_LastSyncTime = now;
        return;
    }

    // Sleeping covers the bulk of the wait; the loop below polls the clock for whatever the sleep
    // left over.
    m_Clock->Sleep(frameTime - (now - m_LastSyncTime));
    double reading = Now();
    double earlierReading = reading;
    for (int readings = 1; reading - m_LastSyncTime < frameTime; ++readings)
    {
        reading = Now();
        if (readings % kClockStallReadings == 0)
        {
            // A clock that does not move would keep us here for ever.
            if (reading == earlierReading)
                break;
            earlierReading = reading;
        }
    }
    // Adding the period rather than taking the reading keeps the cadence from drifting.
    m_LastSyncTime += frameTime;
}

double TimeManager::GetRealtimeSinceStartup() const
{
    // Unscaled, and counted from the last ResetTime, which also moves m_RealStartTime.
    return Now() - m_RealStartTime;
}

// A negative scale would run time backwards, which nothing in the engine
// expects; 0 pauses.
void TimeManager::SetTimeScale(float scale)
{
    // NaN fails both comparisons, so it is refused like other values out of range, and the old
    // scale stays.
    if (scale >= 0.0f && scale < 100.0f)
    {
        m_TimeScale = scale;
        return;
    }
    LogConsoleMessage("Time.timeScale is out of range. Needs to be between 0.01 and 100.", 0, __FILE__, __LINE__,
                      kLogError);
}

void TimeManager::SetFixedDeltaTime(float step)
{
    step = std::clamp(step, kMinimumFixedTimestep, kMaximumFixedTimestep);
    m_FixedTime.deltaTime = m_FixedTime.smoothDeltaTime = step;
    m_FixedTime.invDeltaTime = 1.0f / step;
    // Keeps the maximum at one fixed step or more, the same rule SetMaximumDeltaTime and
    // CheckConsistency apply.
    m_MaximumTimestep = std::max(m_MaximumTimestep, step);
}

void TimeManager::SetMaximumDeltaTime(float maximum)
{
    m_MaximumTimestep = std::max(maximum, m_FixedTime.deltaTime);
}

IMPLEMENT_OBJECT_SERIALIZE(TimeManager)


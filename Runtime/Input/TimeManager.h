#pragma once

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/TimeManagerAccess.h"
#include "Runtime/Serialize/SerializeUtility.h"

// Where the time manager reads the monotonic clock and how it waits. The
// default is the process's monotonic clock and a real sleep; tests install a
// clock they move by hand.
class TimeManagerClock
{
public:
    virtual ~TimeManagerClock() = default;
    virtual double Now();
    virtual void Sleep(double seconds);
};

// The engine's clocks: the dynamic time advances once per player-loop pass,
// the fixed time in steps of the fixed timestep, and the active clock (what
// every reader sees) is the fixed one while a fixed step runs and the dynamic
// one otherwise.
class TimeManager : public GlobalGameManager, public TimeManagerAccess
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 5;
    static constexpr const char* kClassName = "TimeManager";
    static constexpr bool kIsAbstract = false;

    TimeManager(MemLabelId label, ObjectCreationMode mode);
    ~TimeManager() override;

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;

    // Null goes back to the process's clock; the clock must outlive its use.
    void SetClock(TimeManagerClock* clock);

    // At construction and when the first level is loaded: time goes back to 0
    // and the next Update keeps it there.
    void ResetTime();
    // The frame-rate limiter: waits until 1/cap seconds (less a little slack)
    // have passed since the last sync. Before Update, once per pass.
    void Sync(int frameRateCap);
    // Once per pass: advances the dynamic time by the real time that passed,
    // scaled and bounded by the maximum allowed timestep.
    void Update() override;
    // True while one more fixed step is due; the active clock is then the fixed one.
    bool StepFixedTime();
    // The first Update after a pause change advances by one nominal frame
    // instead of the real time spent paused.
    void SetPauseResync() { m_Resync = true; }
    void DidFinishLoadingLevel() { m_LevelLoadOffset = -m_DynamicTime.curTime; }

    void SetTimeScale(float scale);
    void SetFixedDeltaTime(float step);
    void SetMaximumDeltaTime(float maximum);
    void SetCaptureFramerate(int rate) { m_CaptureFramerate = rate; }

    double GetCurTime() const override { return m_ActiveTime.curTime; }
    int GetFrameCount() const override { return m_FrameCount; }
    float GetDeltaTime() const { return m_ActiveTime.deltaTime; }
    float GetSmoothDeltaTime() const { return m_ActiveTime.smoothDeltaTime; }
    float GetInvDeltaTime() const override { return m_ActiveTime.invDeltaTime; }
    double GetFixedTime() const { return m_FixedTime.curTime; }
    float GetFixedDeltaTime() const { return m_FixedTime.deltaTime; }
    double GetDynamicTime() const { return m_DynamicTime.curTime; }
    double GetTimeSinceLevelLoad() const { return m_ActiveTime.curTime + m_LevelLoadOffset; }
    double GetRealtimeSinceStartup() const;
    int GetRenderedFrameCount() const { return m_RenderedFrameCount; }
    int GetCaptureFramerate() const { return m_CaptureFramerate; }
    float GetTimeScale() const { return m_TimeScale; }
    float GetMaximumDeltaTime() const { return m_MaximumTimestep; }
    bool IsUsingFixedTimeStep() const { return m_InFixedTimeStep; }
    double GetLastSyncTime() const { return m_LastSyncTime; }

private:
    struct TimeHolder
    {
        double curTime = 0.0;
        double lastTime = 0.0;
        float deltaTime = 0.0f;
        float smoothDeltaTime = 0.0f;
        float invDeltaTime = 0.0f;
    };

    void SetTime(double time);
    // Runs after delta time was set: the inverse and the smoothed delta follow it.
    static void UpdateDerivedDeltas(TimeHolder& clock);
    double Now() const;

    TimeHolder m_FixedTime;
    TimeHolder m_DynamicTime;
    TimeHolder m_ActiveTime;
    bool m_FirstFrame = true;
    bool m_Resync = true;
    bool m_FirstFixedFrame = true;
    int m_FrameCount = 0;
    int m_RenderedFrameCount = 0;
    int m_CaptureFramerate = 0;
    double m_ZeroTime = 0.0;
    double m_RealStartTime = 0.0;
    double m_LevelLoadOffset = 0.0;
    double m_RealtimeSinceZero = 0.0;
    bool m_InFixedTimeStep = false;
    float m_TimeScale = 1.0f;
    float m_MaximumTimestep = 1.0f / 3.0f;
    double m_LastSyncTime = 0.0;
    TimeManagerClock* m_Clock;
};

template <class TransferFunction> void TimeManager::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_FixedTime.deltaTime, "Fixed Timestep", kSettingMetaFlags);
    transfer.Transfer(m_MaximumTimestep, "Maximum Allowed Timestep", kSettingMetaFlags);
    transfer.Transfer(m_TimeScale, "m_TimeScale", kSettingMetaFlags);
}

// Null until the manager is loaded or made.
inline TimeManager* GetTimeManager()
{
    return static_cast<TimeManager*>(GetGlobalManagerTable().managers[kTimeManagerSlot]);
}

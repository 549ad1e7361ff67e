#pragma once

// Log and timer hooks a caller hands to the crowd's update. The crowd only
// starts and stops timers, and only while timers are enabled.
enum dtLogCategory
{
    DT_LOG_PROGRESS = 1,
    DT_LOG_WARNING,
    DT_LOG_ERROR,
};

// Numeric labels of the crowd update's timed phases.
enum dtTimerLabel
{
    DT_TIMER_CROWD_STEERING = 1,
    DT_TIMER_CROWD_PATHFINDING = 2,
    DT_TIMER_CROWD_PATH_FOLLOWING = 3,
    DT_TIMER_CROWD_INTEGRATION = 4,
};

class dtContext
{
public:
    explicit dtContext(bool state = true) : m_logEnabled(state), m_timerEnabled(state) {}
    virtual ~dtContext() = default;

    void enableLog(bool state) { m_logEnabled = state; }
    void enableTimer(bool state) { m_timerEnabled = state; }
    bool isLogEnabled() const { return m_logEnabled; }
    bool isTimerEnabled() const { return m_timerEnabled; }

    void startTimer(dtTimerLabel label)
    {
        if (m_timerEnabled)
            doStartTimer(label);
    }
    void stopTimer(dtTimerLabel label)
    {
        if (m_timerEnabled)
            doStopTimer(label);
    }

protected:
    virtual void doResetLog() {}
    virtual void doLog(dtLogCategory, const char*, int) {}
    virtual void doResetTimers() {}
    virtual void doStartTimer(dtTimerLabel) {}
    virtual void doStopTimer(dtTimerLabel) {}
    virtual int doGetAccumulatedTime(dtTimerLabel) const { return -1; }

    bool m_logEnabled;
    bool m_timerEnabled;
};

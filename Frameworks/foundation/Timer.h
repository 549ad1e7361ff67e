#pragma once
// A timer scheduled on a run loop. The loop keeps the timer (and so its
// action) alive until it is invalidated or, for a one-shot timer, has fired;
// invalidating releases the action at once so captured objects can go.
//
// A repeating timer that fires late (its loop was busy or the clock jumped
// several periods) fires once, not once per missed period, and its next fire
// date is the next point of its original grid (start + k * interval) after
// the moment it fired: late fires never pile up and the rhythm is kept.

#include "Frameworks/foundation/Clock.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace foundation {

class Timer {
public:
    using Action = std::function<void(Timer&)>;

    // Repeating timers never run faster than this, so a zero interval cannot
    // starve the loop.
    static constexpr TimeInterval kMinimumRepeatInterval = 0.0001;

    Timer(TimeInterval interval, bool repeats, Action action);

    // Thread-safe; the action never runs again once this returns, unless it is
    // running right now on the loop thread.
    void invalidate();
    bool isValid() const { return valid_.load(); }

    TimeInterval timeInterval() const { return interval_; }
    bool repeats() const { return repeats_; }

private:
    friend class RunLoop;
    // Runs the action and answers the next fire date for a repeating timer
    // that is still valid afterwards.
    std::optional<TimeInterval> fire(TimeInterval scheduledFor, TimeInterval now);

    const TimeInterval interval_;
    const bool repeats_;
    std::atomic<bool> valid_{true};
    mutable std::mutex actionMutex_;
    std::shared_ptr<Action> action_;
};

}  // namespace foundation

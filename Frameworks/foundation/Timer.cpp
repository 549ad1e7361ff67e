/*
 * Runs a timer's action and works out when it is due next; a one-shot timer invalidates itself
 * after firing, while invalidate may also come from another thread or from the action.
 */
#include "Frameworks/foundation/Timer.h"

#include <algorithm>
#include <cmath>

namespace foundation {

Timer::Timer(TimeInterval interval, bool repeats, Action action)
    : interval_(repeats ? std::max(interval, kMinimumRepeatInterval) : std::max<TimeInterval>(interval, 0)),
      repeats_(repeats),
      action_(std::make_shared<Action>(std::move(action))) {}

void Timer::invalidate() {
    std::shared_ptr<Action> released;
    {
        std::lock_guard guard(actionMutex_);
        valid_ = false;
        released = std::move(action_);
    }
    // The action's captures are destroyed here, outside the lock, in case they
    // touch this timer.
}

std::optional<TimeInterval> Timer::fire(TimeInterval scheduledFor, TimeInterval now) {
    std::shared_ptr<Action> action;
    {
        std::lock_guard guard(actionMutex_);
        if (!valid_) return std::nullopt;
        // This copy keeps the function alive if the action invalidates its own timer while
        // running.
        action = action_;
    }
    if (action && *action) (*action)(*this);
    if (!repeats_) {
        invalidate();
        return std::nullopt;
    }
    if (!isValid()) return std::nullopt;
    // Interval 10, scheduled 100, now 125: floor(2.5) + 1 = 3 gives 130. If now is before
    // scheduledFor, max still moves one period on.
    const TimeInterval periodsPassed = std::floor((now - scheduledFor) / interval_) + 1;
    return scheduledFor + std::max<TimeInterval>(periodsPassed, 1) * interval_;
}

}  // namespace foundation

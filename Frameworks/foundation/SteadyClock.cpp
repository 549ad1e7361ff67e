/*
 * Reads std::chrono::steady_clock in seconds and blocks on the caller's condition variable until
 * woken holds or the deadline passes.
 */
#include "Frameworks/foundation/SteadyClock.h"

#include <chrono>
#include <cmath>

namespace foundation {

std::shared_ptr<SteadyClock> SteadyClock::shared() {
    static const auto clock = std::make_shared<SteadyClock>();
    return clock;
}

TimeInterval SteadyClock::now() const {
    return std::chrono::duration<TimeInterval>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void SteadyClock::waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup,
                            TimeInterval deadline, const std::function<bool()>& woken) {
    // An infinite deadline has no value in the clock's ticks, so it must take the untimed wait
    // before the conversion below.
    if (!std::isfinite(deadline)) {
        wakeup.wait(lock, woken);
        return;
    }
    const auto when = std::chrono::steady_clock::time_point(
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<TimeInterval>(deadline)));
    wakeup.wait_until(lock, when, woken);
}

}  // namespace foundation

#pragma once
// The time source of a run loop. Times are seconds on a monotonic scale whose
// origin means nothing; only differences matter. Tests swap the real clock for
// a virtual one so timers fire without anyone sleeping.

#include <condition_variable>
#include <functional>
#include <limits>
#include <mutex>
#include <optional>

namespace foundation {

using TimeInterval = double;

// What a clock drives: the run loop. A virtual clock asks its clients for their
// next due time and lets them run their due work as it moves on.
class ClockClient {
public:
    virtual ~ClockClient() = default;
    virtual std::optional<TimeInterval> nextDueTime() = 0;
    virtual void runDueWork() = 0;
};

class Clock {
public:
    static constexpr TimeInterval kForever = std::numeric_limits<TimeInterval>::infinity();

    virtual ~Clock() = default;
    virtual TimeInterval now() const = 0;

    // Blocks the caller (holding lock on entry and exit) until woken() holds or
    // the clock reaches deadline. Never spins.
    virtual void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup,
                           TimeInterval deadline, const std::function<bool()>& woken) = 0;

    virtual void attach(ClockClient*) {}
    virtual void detach(ClockClient*) {}
};

}  // namespace foundation

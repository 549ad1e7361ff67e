#pragma once
// A clock that moves only when told to, for tests. advance() walks through
// every due time of the attached run loops in order, so timers fire exactly as
// they would in real time but without waiting. Drive it from the loop thread.
//
// A run loop that has to wait on a virtual clock moves the clock straight to
// the time it waits for (its next timer or its own deadline): idle time costs
// nothing. Work from other threads is still awaited for real, so join or
// synchronise with such threads before letting time jump past their replies,
// or make the clock keep pace with real-time work: while any is outstanding
// (RealTimeWork.h), a wait then lasts as long in real time as on the clock.

#include "Frameworks/foundation/Clock.h"

#include <atomic>
#include <vector>

namespace foundation {

class VirtualClock final : public Clock {
public:
    enum class RealTimeWorkPolicy { Skip, KeepPace };

    explicit VirtualClock(TimeInterval start = 0, RealTimeWorkPolicy policy = RealTimeWorkPolicy::Skip)
        : now_(start), policy_(policy) {}

    TimeInterval now() const override { return now_.load(); }
    void waitUntil(std::unique_lock<std::mutex>& lock, std::condition_variable& wakeup, TimeInterval deadline,
                   const std::function<bool()>& woken) override;

    // Moves time on by seconds, firing everything due on the way in due order.
    void advance(TimeInterval seconds);
    // Moves time on without running anything, as when the loop thread was busy
    // elsewhere: whatever became due fires on the loop's next turn.
    void skip(TimeInterval seconds);

    void attach(ClockClient* client) override;
    void detach(ClockClient* client) override;

private:
    std::vector<ClockClient*> clientsSnapshot();
    void moveTo(TimeInterval when);

    std::atomic<TimeInterval> now_;
    const RealTimeWorkPolicy policy_;
    std::mutex clientsMutex_;
    std::vector<ClockClient*> clients_;
};

}  // namespace foundation

#pragma once
// The app's main run loop: timers, delayed performs and work posted from other
// threads, all run one at a time on the thread that runs the loop. Replies
// from workers (web requests, recorder buffers) are posted here, so app code
// never needs locks of its own.
//
// Timers and performs are ordered by due time; those due at the same time run
// in the order they were scheduled. Posted work runs in posting order, before
// the timers due on the same turn. When idle the loop blocks on its clock
// (a condition variable on the real clock) and never spins.

#include "Frameworks/foundation/Clock.h"
#include "Frameworks/foundation/Timer.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <vector>

namespace foundation {

class RunLoop final : public ClockClient, public std::enable_shared_from_this<RunLoop> {
    struct PassKey {};

public:
    // The real monotonic clock unless a test passes a virtual one.
    static std::shared_ptr<RunLoop> create(std::shared_ptr<Clock> clock = nullptr);

    // The main loop. Tests install their own (usually on a virtual clock) and
    // put the previous one back afterwards, even while a worker may still be
    // about to post a reply: workers post through postToMain, never through
    // the reference main() answers, which a swap may free under them.
    static RunLoop& main();
    static std::shared_ptr<RunLoop> setMain(std::shared_ptr<RunLoop> loop);
    // Any thread. Posts to the main loop of the moment, which no swap can free
    // until the work is queued; the loop then owns the work, so what the work
    // holds is let go on the thread that runs or ends that loop.
    static void postToMain(std::function<void()> work);

    RunLoop(PassKey, std::shared_ptr<Clock> clock);
    ~RunLoop() override;
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    Clock& clock() const { return *clock_; }
    TimeInterval now() const { return clock_->now(); }

    // Any thread. Work runs on the loop thread in posting order.
    void post(std::function<void()> work);

    // Any thread. The first fire is interval seconds from now.
    std::shared_ptr<Timer> scheduleTimer(TimeInterval interval, bool repeats, Timer::Action action);
    // A one-shot timer; invalidate the handle to cancel the perform.
    std::shared_ptr<Timer> performAfterDelay(TimeInterval delay, std::function<void()> action);

    // Runs whatever is ready; if nothing was, waits up to timeout for something
    // and runs that. Answers whether anything ran.
    bool runOnce(TimeInterval timeout = 0);
    // Runs until the loop's clock has moved on by seconds, or stop().
    void runFor(TimeInterval seconds);
    // Runs until done() holds (checked after every turn), the timeout passes on
    // the loop's clock, or stop(). Answers done().
    bool runUntil(const std::function<bool()>& done, TimeInterval timeout = Clock::kForever);
    // Runs until stop().
    void run();
    // Any thread. Ends the run in progress after the item it is running; a stop
    // while no run is in progress ends the next run at once. A run nested in
    // another (an item that runs the loop itself) ends with the run around it.
    void stop();

    // ClockClient: how a virtual clock steps this loop through time.
    std::optional<TimeInterval> nextDueTime() override;
    void runDueWork() override;

private:
    struct ScheduledFire {
        TimeInterval due = 0;
        std::uint64_t order = 0;
        std::shared_ptr<Timer> timer;
        bool operator>(const ScheduledFire& other) const {
            return due != other.due ? due > other.due : order > other.order;
        }
    };

    // Answers whether anything ran.
    bool runReady();
    bool runPosted();
    bool runDueTimers();
    void enqueue(TimeInterval due, std::shared_ptr<Timer> timer);
    std::optional<TimeInterval> nextDueTimeLocked();
    bool runCore(TimeInterval deadline, const std::function<bool()>* done, bool singleTurn);
    bool takeStopRequest();

    const std::shared_ptr<Clock> clock_;
    std::mutex mutex_;
    std::condition_variable wakeup_;
    std::deque<std::function<void()>> posted_;
    std::priority_queue<ScheduledFire, std::vector<ScheduledFire>, std::greater<>> timers_;
    std::uint64_t nextOrder_ = 0;
    bool wakeRequested_ = false;
    bool stopRequested_ = false;
    // Runs in progress on the loop thread, nested ones included.
    int runDepth_ = 0;
};

}  // namespace foundation

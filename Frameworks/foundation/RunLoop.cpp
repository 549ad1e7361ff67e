/*
 * Runs posted work and timers in turns on one thread. post, enqueue and stop change the queues or
 * flags under mutex_, set wakeRequested_ and notify; the public run methods all go through
 * runCore, which checks for a stop, runs what is ready, tests its end conditions and then sleeps
 * until the next timer, the deadline or a wake request. Work and timer actions run with mutex_
 * released, so they may call back into the loop. A separate mutex guards the slot that holds the
 * main loop.
 */
#include "Frameworks/foundation/RunLoop.h"

#include "Frameworks/foundation/SteadyClock.h"

#include <algorithm>
#include <utility>

namespace foundation {

namespace {

std::mutex& mainLoopMutex() {
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<RunLoop>& mainLoopSlot() {
    static std::shared_ptr<RunLoop> loop;
    return loop;
}

// With mainLoopMutex held: the main loop, made on first use.
RunLoop& mainLoopMadeLocked() {
    auto& loop = mainLoopSlot();
    if (!loop) loop = RunLoop::create();
    return *loop;
}

}  // namespace

std::shared_ptr<RunLoop> RunLoop::create(std::shared_ptr<Clock> clock) {
    if (!clock) clock = SteadyClock::shared();
    return std::make_shared<RunLoop>(PassKey{}, std::move(clock));
}

RunLoop& RunLoop::main() {
    std::lock_guard guard(mainLoopMutex());
    return mainLoopMadeLocked();
}

void RunLoop::postToMain(std::function<void()> work) {
    std::lock_guard guard(mainLoopMutex());
    // The lock order is mainLoopMutex first, then the loop's own mutex_ inside post.
    mainLoopMadeLocked().post(std::move(work));
}

std::shared_ptr<RunLoop> RunLoop::setMain(std::shared_ptr<RunLoop> loop) {
    std::lock_guard guard(mainLoopMutex());
    auto& slot = mainLoopSlot();
    auto previous = std::move(slot);
    // The old loop leaves with the return value, so it is not destroyed under mainLoopMutex. A
    // null argument empties the slot, and the next use of the main loop makes a new one.
    slot = std::move(loop);
    return previous;
}

// The clock is handed a raw pointer, which is why the destructor must detach it.
RunLoop::RunLoop(PassKey, std::shared_ptr<Clock> clock) : clock_(std::move(clock)) { clock_->attach(this); }

RunLoop::~RunLoop() { clock_->detach(this); }

void RunLoop::post(std::function<void()> work) {
    // Notified under the lock: once the loop sees the work it may finish and
    // be destroyed, so the poster must not touch it after unlocking.
    std::lock_guard guard(mutex_);
    posted_.push_back(std::move(work));
    wakeRequested_ = true;
    wakeup_.notify_all();
}

std::shared_ptr<Timer> RunLoop::scheduleTimer(TimeInterval interval, bool repeats, Timer::Action action) {
    auto timer = std::make_shared<Timer>(interval, repeats, std::move(action));
    enqueue(now() + timer->timeInterval(), timer);
    return timer;
}

std::shared_ptr<Timer> RunLoop::performAfterDelay(TimeInterval delay, std::function<void()> action) {
    return scheduleTimer(delay, false, [action = std::move(action)](Timer&) { action(); });
}

void RunLoop::enqueue(TimeInterval due, std::shared_ptr<Timer> timer) {
    std::lock_guard guard(mutex_);
    // The order number breaks ties: of two timers due at 5.0 with orders 7 and 8, 7 fires first.
    timers_.push({due, nextOrder_++, std::move(timer)});
    wakeRequested_ = true;
    wakeup_.notify_all();
}

bool RunLoop::runOnce(TimeInterval timeout) {
    return runCore(now() + std::max<TimeInterval>(timeout, 0), nullptr, true);
}

void RunLoop::runFor(TimeInterval seconds) { runCore(now() + std::max<TimeInterval>(seconds, 0), nullptr, false); }

bool RunLoop::runUntil(const std::function<bool()>& done, TimeInterval timeout) {
    if (done()) return true;
    runCore(now() + std::max<TimeInterval>(timeout, 0), &done, false);
    return done();
}

void RunLoop::run() { runCore(Clock::kForever, nullptr, false); }

void RunLoop::stop() {
    std::lock_guard guard(mutex_);
    stopRequested_ = true;
    wakeRequested_ = true;
    wakeup_.notify_all();
}

bool RunLoop::takeStopRequest() {
    std::lock_guard guard(mutex_);
    // A nested run leaves the request for the run around it.
    return runDepth_ > 1 ? stopRequested_ : std::exchange(stopRequested_, false);
}

bool RunLoop::runCore(TimeInterval deadline, const std::function<bool()>* done, bool singleTurn) {
    struct Depth {
        int& depth;
        explicit Depth(int& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(runDepth_);
    bool ranAnything = false;
    for (;;) {
        if (takeStopRequest()) return ranAnything;
        ranAnything = runReady() || ranAnything;
        if (done && (*done)()) return ranAnything;
        if (singleTurn && ranAnything) return true;
        // Tested after the ready work has run, so a run with a timeout of zero still takes one
        // turn.
        if (now() >= deadline) return ranAnything;

        std::unique_lock lock(mutex_);
        const auto nextTimer = nextDueTimeLocked();
        const TimeInterval wakeAt = nextTimer ? std::min(*nextTimer, deadline) : deadline;
        // A post that arrived after runReady has already set the flag, so the loop skips the wait
        // instead of sleeping on work it has not seen. Clearing the flag under the same lock loses
        // nothing, as the next turn reads the queues afresh.
        if (!wakeRequested_ && wakeAt > clock_->now()) {
            clock_->waitUntil(lock, wakeup_, wakeAt, [this] { return wakeRequested_; });
        }
        wakeRequested_ = false;
    }
}

bool RunLoop::runReady() {
    const bool ranPosted = runPosted();
    const bool ranTimers = runDueTimers();
    // What the timers posted (a fake reply relayed to a connection) belongs to
    // the same moment, so it runs before the clock can move on.
    const bool ranPostedByTimers = ranTimers && runPosted();
    return ranPosted || ranTimers || ranPostedByTimers;
}

bool RunLoop::runPosted() {
    std::deque<std::function<void()>> batch;
    {
        std::lock_guard guard(mutex_);
        // Taking the whole queue at once lets items post more without deadlock; what they post
        // lands in the emptied queue for a later batch.
        batch.swap(posted_);
    }
    for (auto& work : batch) {
        if (work) work();
    }
    return !batch.empty();
}

bool RunLoop::runDueTimers() {
    // Timers scheduled while this turn runs wait for the next turn, so a
    // zero-delay perform that schedules another cannot trap the loop here.
    std::uint64_t orderLimit;
    {
        std::lock_guard guard(mutex_);
        // With nextOrder_ at 12, orders 0 to 11 may fire now. A repeating timer put back below
        // gets 12 or more, so it fires at most once a turn.
        orderLimit = nextOrder_;
    }
    bool ranAnything = false;
    for (;;) {
        const TimeInterval current = now();
        ScheduledFire fire;
        {
            std::lock_guard guard(mutex_);
            const auto due = nextDueTimeLocked();
            if (!due || *due > current || timers_.top().order >= orderLimit) break;
            fire = timers_.top();
            timers_.pop();
        }
        ranAnything = true;
        if (const auto next = fire.timer->fire(fire.due, current)) enqueue(*next, std::move(fire.timer));
    }
    return ranAnything;
}

// Needs mutex_ held. Cancelled timers are dropped only on reaching the top; one further down stays
// queued until then.
std::optional<TimeInterval> RunLoop::nextDueTimeLocked() {
    while (!timers_.empty() && !timers_.top().timer->isValid()) timers_.pop();
    if (timers_.empty()) return std::nullopt;
    return timers_.top().due;
}

std::optional<TimeInterval> RunLoop::nextDueTime() {
    std::lock_guard guard(mutex_);
    return nextDueTimeLocked();
}

void RunLoop::runDueWork() { runReady(); }

}  // namespace foundation

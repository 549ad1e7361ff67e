/*
 * Runs a callable unless cancelled first, then wakes every thread blocked in waitUntilFinished().
 */
#include "Frameworks/foundation/Operation.h"

namespace foundation {

Operation::Operation(std::function<void()> work) : work_(std::move(work)) {}

bool Operation::isFinished() const {
    std::lock_guard guard(mutex_);
    return finished_;
}

void Operation::waitUntilFinished() {
    std::unique_lock lock(mutex_);
    finishedChanged_.wait(lock, [this] { return finished_; });
}

void Operation::runUnlessCancelled() {
    if (!isCancelled() && work_) work_();
    work_ = nullptr;  // captures go as soon as the work is done
    {
        // The mutex keeps a waiter from missing the change between testing finished_ and going to
        // sleep.
        std::lock_guard guard(mutex_);
        finished_ = true;
    }
    finishedChanged_.notify_all();
}

}  // namespace foundation

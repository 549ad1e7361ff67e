#pragma once
// One unit of work for an OperationQueue. Cancelling an operation that has not
// started means its work never runs; one already running is only flagged, and
// its work may look at isCancelled().

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

namespace foundation {

enum class OperationQueuePriority : int { VeryLow = -8, Low = -4, Normal = 0, High = 4, VeryHigh = 8 };

class Operation {
public:
    explicit Operation(std::function<void()> work);

    // Read when the operation is added to a queue.
    void setQueuePriority(OperationQueuePriority priority) { priority_ = priority; }
    OperationQueuePriority queuePriority() const { return priority_; }

    void cancel() { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }
    bool isFinished() const;
    void waitUntilFinished();

private:
    friend class OperationQueue;
    // Runs the work unless cancelled, then marks the operation finished.
    void runUnlessCancelled();

    std::function<void()> work_;
    std::atomic<OperationQueuePriority> priority_{OperationQueuePriority::Normal};
    std::atomic<bool> cancelled_{false};
    mutable std::mutex mutex_;
    std::condition_variable finishedChanged_;
    bool finished_ = false;
};

}  // namespace foundation

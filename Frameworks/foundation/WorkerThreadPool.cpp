/*
 * Runs submitted work on threads started on demand, highest priority first. One mutex guards the
 * queue, the thread list and the running count, and is released while work runs. Each submit's
 * RealTimeWork::begin is matched by an end once a worker has finished that work.
 */
#include "Frameworks/foundation/WorkerThreadPool.h"

#include "Frameworks/foundation/RealTimeWork.h"

#include <algorithm>

namespace foundation {

WorkerThreadPool::WorkerThreadPool(std::size_t maxThreads) : maxThreads_(std::max<std::size_t>(maxThreads, 1)) {}

WorkerThreadPool::~WorkerThreadPool() {
    {
        std::lock_guard guard(mutex_);
        shuttingDown_ = true;
    }
    workAvailable_.notify_all();
    for (auto& thread : threads_) thread.join();
}

void WorkerThreadPool::submit(std::function<void()> work, int priority) {
    {
        std::lock_guard guard(mutex_);
        RealTimeWork::begin();
        queued_.push({priority, nextOrder_++, std::move(work)});
        // With 2 threads and 1 running, one queued item needs no new thread, but a second (2 > 1)
        // starts one if the limit allows.
        const std::size_t freeThreads = threads_.size() - running_;
        if (queued_.size() > freeThreads && threads_.size() < maxThreads_) {
            threads_.emplace_back([this] { workerMain(); });
        }
    }
    workAvailable_.notify_one();
}

void WorkerThreadPool::waitUntilIdle() {
    std::unique_lock lock(mutex_);
    becameIdle_.wait(lock, [this] { return queued_.empty() && running_ == 0; });
}

void WorkerThreadPool::workerMain() {
    std::unique_lock lock(mutex_);
    for (;;) {
        workAvailable_.wait(lock, [this] { return !queued_.empty() || shuttingDown_; });
        // Queued work still runs during shutdown; the thread leaves once none is left.
        if (queued_.empty()) return;
        auto work = queued_.top().work;
        queued_.pop();
        ++running_;
        lock.unlock();
        if (work) work();
        // Destroys what the work captured outside the lock and before the work counts as finished.
        work = nullptr;
        RealTimeWork::end();
        lock.lock();
        --running_;
        if (queued_.empty() && running_ == 0) becameIdle_.notify_all();
    }
}

}  // namespace foundation

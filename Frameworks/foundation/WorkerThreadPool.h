#pragma once
// Threads that take queued work by priority (then first come, first served).
// Threads start only when work waits and none is free, up to a limit, so an
// idle queue costs nothing. The operation and dispatch queues sit on this.
//
// Destroying the pool runs what was already queued and joins every thread:
// no thread outlives its pool.

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <queue>
#include <thread>
#include <vector>

namespace foundation {

class WorkerThreadPool {
public:
    explicit WorkerThreadPool(std::size_t maxThreads);
    ~WorkerThreadPool();
    WorkerThreadPool(const WorkerThreadPool&) = delete;
    WorkerThreadPool& operator=(const WorkerThreadPool&) = delete;

    void submit(std::function<void()> work, int priority = 0);
    // Blocks until nothing is queued or running. Never call it from work that
    // runs on this pool: it would wait for itself.
    void waitUntilIdle();

private:
    struct QueuedWork {
        int priority = 0;
        std::uint64_t order = 0;
        std::function<void()> work;
        bool operator<(const QueuedWork& other) const {
            return priority != other.priority ? priority < other.priority : order > other.order;
        }
    };

    void workerMain();

    const std::size_t maxThreads_;
    std::mutex mutex_;
    std::condition_variable workAvailable_;
    std::condition_variable becameIdle_;
    std::priority_queue<QueuedWork> queued_;
    std::vector<std::thread> threads_;
    std::uint64_t nextOrder_ = 0;
    std::size_t running_ = 0;
    bool shuttingDown_ = false;
};

}  // namespace foundation

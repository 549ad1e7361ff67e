#pragma once
// Runs operations on worker threads, higher queue priority first among those
// waiting. Destroying the queue waits for its operations (cancelled ones are
// dropped without running) and joins its threads.

#include "Frameworks/foundation/Operation.h"
#include "Frameworks/foundation/WorkerThreadPool.h"

#include <memory>
#include <mutex>
#include <vector>

namespace foundation {

class OperationQueue {
public:
    static std::size_t defaultMaxConcurrentOperationCount();

    explicit OperationQueue(std::size_t maxConcurrentOperationCount = defaultMaxConcurrentOperationCount());
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void addOperation(std::shared_ptr<Operation> operation);
    std::shared_ptr<Operation> addOperation(std::function<void()> work,
                                            OperationQueuePriority priority = OperationQueuePriority::Normal);

    // Cancels every operation not yet finished.
    void cancelAllOperations();
    // Never call from an operation of this queue: it would wait for itself.
    void waitUntilAllOperationsAreFinished();
    // Operations added and not yet finished.
    std::size_t operationCount();

private:
    void forgetFinished();

    std::mutex mutex_;
    std::vector<std::shared_ptr<Operation>> operations_;
    WorkerThreadPool pool_;
};

}  // namespace foundation

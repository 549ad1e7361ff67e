/*
 * Hands operations to a thread pool and keeps its own list of them, so that they can be counted
 * and cancelled later. The list is pruned lazily: finished entries stay until the next call that
 * takes the mutex.
 */
#include "Frameworks/foundation/OperationQueue.h"

#include <algorithm>
#include <thread>

namespace foundation {

std::size_t OperationQueue::defaultMaxConcurrentOperationCount() {
    // hardware_concurrency() may return 0 when the count is unknown; the lower bound of 2 covers
    // that.
    return std::max(2u, std::thread::hardware_concurrency());
}

OperationQueue::OperationQueue(std::size_t maxConcurrentOperationCount) : pool_(maxConcurrentOperationCount) {}

OperationQueue::~OperationQueue() { pool_.waitUntilIdle(); }

void OperationQueue::addOperation(std::shared_ptr<Operation> operation) {
    {
        // Listing comes before submitting, so the operation can be cancelled through the queue
        // before a worker takes it.
        std::lock_guard guard(mutex_);
        forgetFinished();
        operations_.push_back(operation);
    }
    // Read before the capture below moves the pointer away.
    const int priority = static_cast<int>(operation->queuePriority());
    pool_.submit([operation = std::move(operation)] { operation->runUnlessCancelled(); }, priority);
}

std::shared_ptr<Operation> OperationQueue::addOperation(std::function<void()> work, OperationQueuePriority priority) {
    auto operation = std::make_shared<Operation>(std::move(work));
    operation->setQueuePriority(priority);
    addOperation(operation);
    return operation;
}

void OperationQueue::cancelAllOperations() {
    std::lock_guard guard(mutex_);
    for (const auto& operation : operations_) operation->cancel();
    forgetFinished();
}

void OperationQueue::waitUntilAllOperationsAreFinished() {
    pool_.waitUntilIdle();
    std::lock_guard guard(mutex_);
    forgetFinished();
}

std::size_t OperationQueue::operationCount() {
    std::lock_guard guard(mutex_);
    forgetFinished();
    return operations_.size();
}

void OperationQueue::forgetFinished() {
    std::erase_if(operations_, [](const auto& operation) { return operation->isFinished(); });
}

}  // namespace foundation

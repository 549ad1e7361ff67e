/*
 * Runs operations on queues of limited width and checks their order, cancellation and completion.
 * Promises hold the first operation in place while the test fills or cancels the queue, which
 * makes the outcome independent of thread timing.
 */
#include "Frameworks/foundation/OperationQueue.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <string>
#include <vector>

using namespace foundation;

namespace {

TEST(OperationQueue, WaitingOperationsRunByPriorityThenInOrder) {
    OperationQueue queue(1);
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::mutex mutex;
    std::vector<std::string> ran;
    // The name is copied into the returned closure because the parameter is gone by the time the
    // operation runs.
    auto note = [&](std::string name) {
        return [&, name] {
            std::lock_guard guard(mutex);
            ran.push_back(name);
        };
    };

    // Occupies the only slot until the gate opens, so the four named operations are all waiting
    // when the next one is picked.
    queue.addOperation([opened] { opened.wait(); });
    queue.addOperation(note("low"), OperationQueuePriority::Low);
    queue.addOperation(note("normal 1"));
    queue.addOperation(note("very high"), OperationQueuePriority::VeryHigh);
    queue.addOperation(note("normal 2"));
    gate.set_value();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_EQ(ran, (std::vector<std::string>{"very high", "normal 1", "normal 2", "low"}));
    EXPECT_EQ(queue.operationCount(), 0u);
}

TEST(OperationQueue, CancelAllDropsWaitingWorkAndFlagsRunningWork) {
    OperationQueue queue(1);
    std::promise<void> started;
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<bool> sawCancel{false};
    std::atomic<int> laterRuns{0};

    // Declared first so that the operation can look at itself. The pointer is assigned before the
    // gate opens, and the operation reads it only after that.
    std::shared_ptr<Operation> running;
    running = queue.addOperation([&, opened] {
        started.set_value();
        opened.wait();
        sawCancel = running->isCancelled();
    });
    auto waiting = queue.addOperation([&] { ++laterRuns; });
    // Without this wait the first operation might still be queued and be dropped as well.
    started.get_future().wait();

    queue.cancelAllOperations();
    gate.set_value();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(sawCancel);
    EXPECT_EQ(laterRuns, 0);
    // Dropped work counts as finished too, although its block did not run.
    EXPECT_TRUE(waiting->isFinished());
    EXPECT_TRUE(waiting->isCancelled());

    queue.addOperation([&] { ++laterRuns; });  // the queue still works afterwards
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(laterRuns, 1);
}

TEST(OperationQueue, DestroyingTheQueueFinishesItsOperations) {
    std::atomic<int> runs{0};
    std::vector<std::shared_ptr<Operation>> operations;
    {
        OperationQueue queue(2);
        for (int i = 0; i < 20; ++i) operations.push_back(queue.addOperation([&] { ++runs; }));
    }
    // The destructor waits for queued work as well as running work, so all 20 have run.
    EXPECT_EQ(runs, 20);
    for (const auto& operation : operations) EXPECT_TRUE(operation->isFinished());
}

}  // namespace

/*
 * Checks how serial, concurrent and main queues schedule blocks. The serial test relies on the
 * queue's destructor to finish the work, the concurrent one on a block that can end only if
 * another runs beside it, and the main-queue one on a run loop driven by the test thread.
 */
#include "Frameworks/foundation/DispatchQueue.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/foundation/VirtualClock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <set>
#include <thread>
#include <vector>

using namespace foundation;

namespace {

TEST(DispatchQueue, SerialQueueRunsBlocksInOrderOneAtATimeOffTheCallingThread) {
    std::vector<int> order;
    std::set<std::thread::id> threads;
    std::atomic<int> inside{0};
    std::atomic<bool> overlapped{false};
    {
        DispatchQueue queue("com.speechRecognition.en-US");
        EXPECT_EQ(queue.label(), "com.speechRecognition.en-US");
        for (int i = 0; i < 50; ++i) {
            // The index is captured by value because the loop moves on before the block runs. The
            // vector and the set need no lock as long as blocks run one at a time.
            queue.async([&, i] {
                // A count above one means a second block entered before the first left.
                if (++inside > 1) overlapped = true;
                order.push_back(i);
                threads.insert(std::this_thread::get_id());
                --inside;
            });
        }
    }  // destruction runs what was sent and joins
    ASSERT_EQ(order.size(), 50u);
    for (int i = 0; i < 50; ++i) EXPECT_EQ(order[i], i);
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(threads.count(std::this_thread::get_id()), 0u);
}

TEST(DispatchQueue, ConcurrentQueueRunsALaterBlockBesideABlockThatWaits) {
    // A long block (a request running its loop) must not hold up a later one
    // (its cancellation); on a serial queue this would never finish.
    DispatchQueue queue("com.speechRecognition.de-DE", DispatchQueue::Attribute::Concurrent);
    std::promise<void> laterRan;
    std::shared_future<void> signal = laterRan.get_future().share();
    std::promise<void> firstDone;
    queue.async([signal, &firstDone] {
        signal.wait();
        firstDone.set_value();
    });
    queue.async([&laterRan] { laterRan.set_value(); });
    firstDone.get_future().wait();
}

TEST(DispatchQueue, MainQueueRunsBlocksOnTheMainRunLoop) {
    auto clock = std::make_shared<VirtualClock>();
    // The main loop is process-wide, so the previous one is kept and put back at the end.
    auto previous = RunLoop::setMain(RunLoop::create(clock));
    std::thread::id ranOn;
    DispatchQueue::globalQueue().async([&] {
        DispatchQueue::mainQueue().async([&] { ranOn = std::this_thread::get_id(); });
    });
    // A default-constructed id stands for no thread, so the condition turns true once the inner
    // block has run.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ranOn != std::thread::id(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    RunLoop::setMain(previous);
}

}  // namespace

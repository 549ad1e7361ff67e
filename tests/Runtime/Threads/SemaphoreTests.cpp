/*
 * Checks that a counting semaphore pairs signals with waits one to one, whichever comes first, and
 * that the non-blocking wait takes stored counts only.
 */
#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>
#include <vector>

TEST(Semaphore, EachSignalReleasesExactlyOneWait)
{
    Semaphore semaphore;
    std::atomic<int> passed{0};
    std::vector<std::thread> waiters;
    for (int i = 0; i < 4; ++i)
        waiters.emplace_back([&] {
            semaphore.WaitForSignal();
            ++passed;
        });

    // Some waiters may not have reached their wait yet. That does not matter, since signals are
    // counted, but one lost signal would leave a join below hanging.
    for (int i = 0; i < 4; ++i)
        semaphore.Signal();
    for (std::thread& waiter : waiters)
        waiter.join();
    EXPECT_EQ(passed.load(), 4);
}

TEST(Semaphore, CountsSignalsMadeBeforeTheWait)
{
    Semaphore semaphore;
    semaphore.Signal();
    semaphore.Signal();
    std::promise<void> bothPassed;
    std::thread waiter([&] {
        semaphore.WaitForSignal();
        semaphore.WaitForSignal();
        bothPassed.set_value();
    });
    const bool passedInTime =
        bothPassed.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!passedInTime)
    {
        // Free the waiter so the failure is reported instead of hanging.
        semaphore.Signal();
        semaphore.Signal();
    }
    // The waiter uses the semaphore and the promise by reference, so it has to end before they go
    // out of scope.
    waiter.join();
    EXPECT_TRUE(passedInTime) << "two stored counts let two waits pass without blocking";
}

TEST(Semaphore, TryWaitTakesOnlyStoredCounts)
{
    Semaphore semaphore;
    EXPECT_FALSE(semaphore.TryWaitForSignal());
    semaphore.Signal();
    semaphore.Signal();
    EXPECT_TRUE(semaphore.TryWaitForSignal());
    EXPECT_TRUE(semaphore.TryWaitForSignal());
    // Two signals were stored and two taken, so the third try finds nothing.
    EXPECT_FALSE(semaphore.TryWaitForSignal());
}

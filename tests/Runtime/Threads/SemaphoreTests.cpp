#include "Runtime/Threads/Semaphore.h"

#include <gtest/gtest.h>

#include <atomic>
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
    semaphore.WaitForSignal();
    semaphore.WaitForSignal();
    SUCCEED() << "two stored counts let two waits pass without blocking";
}

/*
 * Checks a recursive mutex from both sides: the test thread nests locks or holds one by scope,
 * while a short-lived thread, joined at once, reports what a non-owner sees.
 */
#include "Runtime/Threads/Mutex.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
bool LockedSeenFromAnotherThread(Mutex& mutex)
{
    // IsLocked answers false to the owner itself, so only a second thread can tell whether the
    // mutex is held.
    bool locked = false;
    std::thread([&] { locked = mutex.IsLocked(); }).join();
    return locked;
}
} // namespace

TEST(Mutex, IsRecursiveAndFreeAfterBalancedUnlocks)
{
    Mutex mutex;
    mutex.Lock();
    mutex.Lock();
    EXPECT_FALSE(mutex.IsLocked()) << "the owner can take it again, so it is not locked for it";
    EXPECT_TRUE(LockedSeenFromAnotherThread(mutex));

    mutex.Unlock();
    EXPECT_TRUE(LockedSeenFromAnotherThread(mutex)) << "one unlock of two keeps it held";
    mutex.Unlock();
    EXPECT_FALSE(LockedSeenFromAnotherThread(mutex));
}

TEST(Mutex, TryLockFailsWhileAnotherThreadHoldsIt)
{
    Mutex mutex;
    {
        Mutex::AutoLock lock(mutex);
        bool taken = true;
        std::thread([&] { taken = mutex.TryLock(); }).join();
        EXPECT_FALSE(taken);
    }
    EXPECT_TRUE(mutex.TryLock());
    mutex.Unlock();
}

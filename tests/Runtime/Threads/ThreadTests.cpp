/*
 * Runs small functions on Thread objects and checks what they saw, how they are told to stop and
 * which priorities they are given. Results come back through a struct or a global vector that the
 * test reads after WaitForExit, so the join is what makes the reading sound. For priorities the
 * scheduling calls are replaced by functions that record values, which keeps the tests independent
 * of the rights real-time scheduling needs. The pure calculations for priority and sleep time are
 * checked with tables, without starting a thread.
 */
#include "Runtime/Threads/Thread.h"

#include "Runtime/Allocator/MemoryManager.h"
#include "tests/Runtime/Threads/LogCapture.h"

#include <gtest/gtest.h>

#include <sched.h>
#include <thread>
#include <vector>

namespace
{
struct ThreadObservation
{
    Thread::ThreadID id{};
    bool tempLabelsHaveOwnAllocator = false;
};

// Runs on the started thread and writes into the caller's struct, which must therefore outlive the
// thread. Two labels giving different allocators is taken as the sign that the thread has a
// temporary allocator of its own.
void* ObserveThread(void* data)
{
    ThreadObservation& seen = *static_cast<ThreadObservation*>(data);
    seen.id = Thread::GetCurrentThreadID();
    MemoryManager& manager = GetMemoryManager();
    seen.tempLabelsHaveOwnAllocator = manager.GetAllocator(kMemDefaultTemp) != manager.GetAllocator(kMemDefault);
    return &seen;
}

void* ReturnImmediately(void*)
{
    return nullptr;
}

// The argument is the Thread that runs this function, so the loop can poll its own quit flag. It
// ends only once somebody signals quit.
void* WaitForQuit(void* data)
{
    const Thread& self = *static_cast<const Thread*>(data);
    while (!self.IsQuitSignaled())
        std::this_thread::yield();
    return nullptr;
}
} // namespace

TEST(Thread, RunsFunctionOnItsOwnThreadWithTempAllocator)
{
    ThreadObservation seen;
    Thread thread;
    thread.Run(ObserveThread, &seen);
    thread.WaitForExit();

    EXPECT_FALSE(thread.IsRunning());
    EXPECT_FALSE(Thread::IsCurrentThread(seen.id));
    EXPECT_TRUE(seen.tempLabelsHaveOwnAllocator);

    MemoryManager& manager = GetMemoryManager();
    bool plainThreadHasTempAllocator = true;
    // The counterpart: a thread started without the Thread class gets the same allocator for both
    // labels.
    std::thread([&] {
        plainThreadHasTempAllocator = manager.GetAllocator(kMemDefaultTemp) != manager.GetAllocator(kMemDefault);
    }).join();
    EXPECT_FALSE(plainThreadHasTempAllocator) << "only threads started through Thread get one";
}

TEST(Thread, WaitForExitCanSignalQuit)
{
    Thread thread;
    thread.Run(WaitForQuit, &thread, 256 * 1024);
    // Passing true signals quit before waiting. Without it WaitForQuit would spin forever and the
    // join would never return.
    thread.WaitForExit(true);
    EXPECT_FALSE(thread.IsRunning());
}

namespace
{
// Threads seem to start under a real-time policy (1-99) at 50; every
// priority applied is recorded instead of reaching the system.
std::vector<int> gAppliedPriorities;

int GetRoundRobinAtFifty(pthread_t, int* policy, sched_param* parameters)
{
    *policy = SCHED_RR;
    parameters->sched_priority = 50;
    return 0;
}

// The policy that was read must be handed back unchanged; only the priority number may differ.
int RecordAppliedPriority(pthread_t, int policy, const sched_param* parameters)
{
    EXPECT_EQ(policy, SCHED_RR);
    gAppliedPriorities.push_back(parameters->sched_priority);
    return 0;
}

// Swaps in the recording calls for one scope and empties the record, so each case starts from
// nothing. It is declared before the Thread in each test, and so is destroyed after it, putting
// the system calls back only when the thread is gone.
class RecordedScheduling
{
public:
    RecordedScheduling()
    {
        gAppliedPriorities.clear();
        Thread::SetSchedulingCalls({GetRoundRobinAtFifty, RecordAppliedPriority});
    }
    ~RecordedScheduling() { Thread::SetSchedulingCalls(Thread::GetSystemSchedulingCalls()); }
};
} // namespace

TEST(Thread, PriorityClassIsAppliedAtStartAndWhileRunning)
{
    // The expected values 99, 25 and 1 hold only for a range of 1 to 99, so the test stops here on
    // a system with another range.
    ASSERT_EQ(sched_get_priority_min(SCHED_RR), 1);
    ASSERT_EQ(sched_get_priority_max(SCHED_RR), 99);
    struct Case
    {
        int priorityClass;
        std::vector<int> appliedAtStart;
    };
    const Case cases[] = {
        {Thread::kHighestPriority, {99}},
        {Thread::kBelowNormalPriority, {25}},
        {Thread::kLowPriority, {1}},
        {Thread::kNormalPriority, {}}, // the thread already runs at its default
    };
    for (const Case& c : cases)
    {
        RecordedScheduling scheduling;
        Thread thread;
        // Set before Run, so the class is only stored here and has to be applied when the thread
        // starts.
        thread.SetPriority(c.priorityClass);
        thread.Run(ReturnImmediately, nullptr);
        thread.WaitForExit();
        EXPECT_EQ(gAppliedPriorities, c.appliedAtStart) << c.priorityClass;
        EXPECT_EQ(thread.GetPriority(), c.priorityClass);
    }

    RecordedScheduling scheduling;
    Thread running;
    running.Run(WaitForQuit, &running);
    running.SetPriority(Thread::kHighestPriority);
    // The repeated class adds no entry, and going back to normal applies the starting priority:
    // 99, nothing, 50.
    running.SetPriority(Thread::kHighestPriority);
    running.SetPriority(Thread::kNormalPriority);
    running.WaitForExit(true);
    EXPECT_EQ(gAppliedPriorities, (std::vector<int>{99, 50})) << "a class already in force is not applied again";
}

TEST(Thread, PriorityForClass)
{
    // The below-normal results fit min + (normal - min) / 2 in whole numbers: 1 + 49 / 2 = 25, and
    // for the last check -10 + 5 / 2 = -8. Halving the sum -15 instead would give -7. The raw
    // values 3 and -7 are expected to give the minimum.
    struct Case
    {
        int priorityClass;
        int expected;
    };
    // A policy ranging 1-99 with a thread created at 50.
    const Case cases[] = {
        {Thread::kLowPriority, 1}, {Thread::kBelowNormalPriority, 25}, {Thread::kNormalPriority, 50},
        {Thread::kHighestPriority, 99}, {3, 1}, {-7, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Thread::PriorityForClass(c.priorityClass, 1, 99, 50), c.expected) << c.priorityClass;
    EXPECT_EQ(Thread::PriorityForClass(Thread::kBelowNormalPriority, -10, 10, -5), -8) << "truncates toward zero";
}

TEST(Thread, SleepDurationKeepsWholeMicroseconds)
{
    struct Case
    {
        double seconds;
        time_t wholeSeconds;
        long nanoseconds;
    };
    // Parts below a microsecond are dropped, so 0.0000015 s becomes 1000 ns, and a negative time
    // becomes no sleep. The check allows 1000 ns either way because a value such as 100000.9975
    // has no exact double and may be cut to the microsecond below.
    const Case cases[] = {
        {1.5, 1, 500000000},
        {0.0000015, 0, 1000},
        {0.0, 0, 0},
        {-2.5, 0, 0},
        // Single precision would round this up to 100001 and leave a negative fraction.
        {100000.9975, 100000, 997500000},
    };
    for (const Case& c : cases)
    {
        const timespec duration = Thread::SleepDuration(c.seconds);
        EXPECT_EQ(duration.tv_sec, c.wholeSeconds) << c.seconds;
        EXPECT_NEAR(duration.tv_nsec, c.nanoseconds, 1000) << c.seconds;
    }
}

TEST(Thread, DestroyingAnUnjoinedThreadIsReported)
{
    LogCapture log;
    auto* thread = new Thread;
    thread->Run(ReturnImmediately, nullptr);
    // Polling lets the function finish without joining the thread, which is the state the
    // destructor has to report.
    while (thread->IsRunning())
        std::this_thread::yield();
    delete thread;
    EXPECT_TRUE(log.Contains("***Thread was not cleaned up!***"));
}

TEST(Thread, MainThreadIsTheOneThatLoadedTheProgram)
{
    EXPECT_TRUE(Thread::CurrentThreadIsMainThread());
    bool otherIsMain = true;
    std::thread([&] { otherIsMain = Thread::CurrentThreadIsMainThread(); }).join();
    EXPECT_FALSE(otherIsMain);
}

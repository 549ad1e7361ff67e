/*
 * Tests the job scheduler: inline running without workers, stored results, group limits and
 * errors, the order in which jobs are chosen, and the help a waiting thread gives. A group is
 * opened with BeginGroup, filled with SubmitJob and freed by WaitForGroup. Jobs take and return a
 * void pointer, which here often carries a plain number. Where order matters, a gate job occupies
 * the only worker while the test queues the others.
 */
#include "Runtime/Threads/JobScheduler.h"

#include "Runtime/Utilities/PlatformUtility.h"
#include "tests/Runtime/Threads/LogCapture.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace
{
// The pointer is the number itself and is never dereferenced, so null stands for 0.
void* Square(void* data)
{
    const auto value = reinterpret_cast<std::uintptr_t>(data);
    return reinterpret_cast<void*>(value * value);
}

void* RecordCallingThread(void* data)
{
    *static_cast<Thread::ThreadID*>(data) = Thread::GetCurrentThreadID();
    // A value other than null shows that the result was really stored, since the tests start with
    // a null result.
    return reinterpret_cast<void*>(std::uintptr_t{7});
}

// Makes the scheduler see the given processor count for one test.
class ProcessorCount
{
public:
    // Must exist before the scheduler is created, because the worker count follows from it: 1
    // processor gives 0 workers, 4 give 3.
    explicit ProcessorCount(int count) { SetProcessorCountOverride(count); }
    ~ProcessorCount() { SetProcessorCountOverride(0); }
};

// Holds the only worker inside a job, so the test decides what is pending when
// the worker next chooses.
class WorkerGate
{
public:
    static void* Hold(void* data)
    {
        WorkerGate& gate = *static_cast<WorkerGate*>(data);
        std::unique_lock<std::mutex> lock(gate.m_Mutex);
        gate.m_Entered = true;
        gate.m_Changed.notify_all();
        // Waiting releases the mutex, so the test can lock it in WaitUntilHeld and Open. The
        // condition is checked first, so an Open that came earlier is not missed.
        gate.m_Changed.wait(lock, [&] { return gate.m_Open; });
        return nullptr;
    }
    // Without this wait the worker might not have taken the gate job yet, and could pick among the
    // jobs queued after it.
    void WaitUntilHeld()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Changed.wait(lock, [&] { return m_Entered; });
    }
    // Must be called before waiting for the gate's group, or that wait would never end. The gate
    // does not close again.
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Open = true;
        m_Changed.notify_all();
    }

private:
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    bool m_Entered = false;
    bool m_Open = false;
};

// Records the order in which jobs run and tells when all expected ran.
class RunOrder
{
public:
    // The job receives a pointer to this, so the entry and its recorder must outlive the job.
    struct Entry
    {
        RunOrder* order;
        std::string name;
    };

    explicit RunOrder(std::size_t expected) : m_Expected(expected) {}

    static void* Append(void* data)
    {
        Entry& entry = *static_cast<Entry*>(data);
        RunOrder& order = *entry.order;
        std::lock_guard<std::mutex> lock(order.m_Mutex);
        order.m_Names.push_back(entry.name);
        order.m_Changed.notify_all();
        return nullptr;
    }
    std::vector<std::string> WaitForAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Each job wakes the waiter, which sleeps again until the count matches exactly. The
        // expected number must therefore equal the number of jobs submitted. The names are copied
        // out under the lock.
        m_Changed.wait(lock, [&] { return m_Names.size() == m_Expected; });
        return m_Names;
    }

private:
    std::size_t m_Expected;
    std::mutex m_Mutex;
    std::condition_variable m_Changed;
    std::vector<std::string> m_Names;
};
} // namespace

TEST(JobScheduler, OneProcessorRunsJobsInlineAndFillsResults)
{
    ProcessorCount oneProcessor(1);
    CreateJobScheduler();
    JobScheduler& scheduler = *GetJobScheduler();
    EXPECT_EQ(scheduler.GetWorkerCount(), 0);

    const int group = scheduler.BeginGroup(1);
    Thread::ThreadID ranOn{};
    void* result = nullptr;
    ASSERT_TRUE(scheduler.SubmitJob(group, RecordCallingThread, &ranOn, &result));
    // Checked before any wait, so the job must have run on this thread inside SubmitJob.
    EXPECT_TRUE(Thread::IsCurrentThread(ranOn));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(result), 7u) << "filled before SubmitJob returned";
    EXPECT_TRUE(scheduler.SubmitJob(-1, Square, nullptr, nullptr)) << "no group is looked at without workers";
    scheduler.WaitForGroup(group);

    DestroyJobScheduler();
    EXPECT_EQ(GetJobScheduler(), nullptr);
}

TEST(JobScheduler, WorkerCountIsOneLessThanProcessors)
{
    ProcessorCount fourProcessors(4);
    CreateJobScheduler();
    EXPECT_EQ(GetJobScheduler()->GetWorkerCount(), 3);
    DestroyJobScheduler();
}

TEST(JobScheduler, WaitForGroupReturnsWithEveryResultStored)
{
    JobScheduler scheduler(3);
    constexpr std::uintptr_t kJobs = 2000;
    // Sized once and never resized, so the addresses handed to the jobs stay valid.
    std::vector<void*> results(kJobs, nullptr);

    for (int round = 0; round < 2; ++round)
    {
        const int group = scheduler.BeginGroup(1);
        ASSERT_EQ(group, 0) << "the waited group is free again";
        // Clearing the results keeps values from the first round from passing as those of the
        // second.
        std::fill(results.begin(), results.end(), nullptr);
        for (std::uintptr_t i = 0; i < kJobs; ++i)
            ASSERT_TRUE(scheduler.SubmitJob(group, Square, reinterpret_cast<void*>(i + 1), &results[i]));
        scheduler.WaitForGroup(group);
        for (std::uintptr_t i = 0; i < kJobs; ++i)
            ASSERT_EQ(reinterpret_cast<std::uintptr_t>(results[i]), (i + 1) * (i + 1)) << i;
    }
}

TEST(JobScheduler, GroupAndIdErrors)
{
    // Declared before the scheduler, so it is destroyed later and still records what is logged
    // while the scheduler shuts down.
    LogCapture log;
    JobScheduler scheduler(1);
    int groups[4];
    for (int i = 0; i < 4; ++i)
        groups[i] = scheduler.BeginGroup(1);
    EXPECT_EQ(groups[3], 3);
    EXPECT_EQ(scheduler.BeginGroup(1), -1);
    EXPECT_TRUE(log.Contains("JobScheduler: too many job groups"));

    EXPECT_FALSE(scheduler.SubmitJob(-1, Square, nullptr, nullptr));
    // Valid IDs run from 0 to 3, so -1 and 4 are the nearest invalid ones on either side.
    EXPECT_FALSE(scheduler.SubmitJob(4, Square, nullptr, nullptr));
    EXPECT_TRUE(log.Contains("Invalid job group ID"));

    // An invalid ID has already been logged, so only the count can show that the wait logs again.
    // The wait must also return at once.
    const std::size_t before = log.Count();
    scheduler.WaitForGroup(7);
    EXPECT_EQ(log.Count(), before + 1);

    scheduler.WaitForGroup(groups[2]);
    // Only the group just waited for is free, so its ID must come back.
    EXPECT_EQ(scheduler.BeginGroup(1), groups[2]);
    for (int group : groups)
        scheduler.WaitForGroup(group);
}

TEST(JobScheduler, WorkersTakeHigherPriorityFirstThenEarlierJobs)
{
    JobScheduler scheduler(1);
    WorkerGate gate;
    const int gateGroup = scheduler.BeginGroup(9);
    ASSERT_TRUE(scheduler.SubmitJob(gateGroup, WorkerGate::Hold, &gate, nullptr));
    gate.WaitUntilHeld();

    RunOrder order(6);
    const int lowA = scheduler.BeginGroup(1);
    const int high = scheduler.BeginGroup(2);
    const int lowB = scheduler.BeginGroup(1);
    RunOrder::Entry entries[] = {{&order, "a0"}, {&order, "b0"}, {&order, "h0"},
                                 {&order, "a1"}, {&order, "b1"}, {&order, "h1"}};
    // Matches the entries by position, so the jobs of the three groups are submitted interleaved.
    const int groupOfEntry[] = {lowA, lowB, high, lowA, lowB, high};
    for (int i = 0; i < 6; ++i)
        ASSERT_TRUE(scheduler.SubmitJob(groupOfEntry[i], RunOrder::Append, &entries[i], nullptr));

    gate.Open();
    // The group with priority 2 goes first. The two groups with priority 1 share one queue order,
    // so a0, b0, a1, b1 follow as submitted instead of one group being emptied first. Waiting on
    // the recorder leaves the choice to the worker, as WaitForGroup could run jobs on this thread.
    EXPECT_EQ(order.WaitForAll(), (std::vector<std::string>{"h0", "h1", "a0", "b0", "a1", "b1"}));
    // The last job may still be leaving Append when its name is seen. The gate, recorder and
    // entries are destroyed before the scheduler, so every job must have finished by then.
    for (int group : {gateGroup, lowA, high, lowB})
        scheduler.WaitForGroup(group);
}

TEST(JobScheduler, WaitingThreadRunsPendingJobsOfItsGroup)
{
    JobScheduler scheduler(1);
    WorkerGate gate;
    const int gateGroup = scheduler.BeginGroup(1);
    ASSERT_TRUE(scheduler.SubmitJob(gateGroup, WorkerGate::Hold, &gate, nullptr));
    gate.WaitUntilHeld();

    const int group = scheduler.BeginGroup(1);
    Thread::ThreadID ranOn{};
    void* result = nullptr;
    ASSERT_TRUE(scheduler.SubmitJob(group, RecordCallingThread, &ranOn, &result));
    // The worker stays held throughout, so this returns only if the waiting thread runs the job
    // itself.
    scheduler.WaitForGroup(group);
    EXPECT_TRUE(Thread::IsCurrentThread(ranOn)) << "the only worker was busy, so the waiter ran it";
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(result), 7u);

    // Opened only after the checks, since a free worker could have taken the job, and before the
    // wait below, which needs the gate job to end.
    gate.Open();
    scheduler.WaitForGroup(gateGroup);
}

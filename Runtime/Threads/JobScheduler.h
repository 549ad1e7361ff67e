#pragma once

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/Semaphore.h"
#include "Runtime/Threads/Thread.h"
#include "Runtime/Utilities/IntrusiveList.h"

#include <atomic>
#include <cstdint>
#include <memory>

// Runs small jobs in groups on a fixed pool of workers, one fewer than the
// processor count so the submitting thread keeps a processor; with a single
// processor there are no workers and every job runs inline.
class JobScheduler
{
public:
    // A job returns a pointer-sized result, stored in its result slot when one
    // is given.
    using JobFunction = void* (*)(void* data);

    static constexpr int kGroupCount = 4;
    // The one priority the engine's own groups take, so that none of them is
    // served ahead of another.
    static constexpr int kEnginePriority = 1;

    explicit JobScheduler(int workerCount);
    ~JobScheduler();
    JobScheduler(const JobScheduler&) = delete;
    JobScheduler& operator=(const JobScheduler&) = delete;

    // A free group's id (0 to 3) or -1 when all are taken. Higher priorities
    // are served first.
    int BeginGroup(int priority);

    bool SubmitJob(int groupID, JobFunction function, void* data, void** result);

    // Runs the group's still-pending jobs on the calling thread, waits for the
    // ones on workers, then frees the group. Every result is stored on return.
    void WaitForGroup(int groupID);

    int GetWorkerCount() const { return m_WorkerCount; }

private:
    struct Job;
    struct Group
    {
        bool free = true;
        int16_t priority = 0;
        IntrusiveList<Job> pending;
        IntrusiveList<Job> running;
        Semaphore jobFinished;
    };

    static void* WorkerLoop(void* scheduler);
    bool IsValidGroup(int groupID) const;
    Job* TakeNextJob();
    Job* StartFirstPendingJob(Group& group);
    void ExecuteJob(Job* job);
    static void ReleaseJobs(IntrusiveList<Job>& list);

    // Guards every group, both job lists and the job-id counter.
    Mutex m_Mutex;
    // One count per submitted job, plus one per worker at shutdown.
    Semaphore m_JobAvailable;
    Group m_Groups[kGroupCount];
    int m_WorkerCount;
    std::unique_ptr<Thread[]> m_Workers;
    uint64_t m_NextJobID = 0;
    std::atomic<bool> m_Quit{false};
};

JobScheduler* GetJobScheduler();
void CreateJobScheduler();
void DestroyJobScheduler();

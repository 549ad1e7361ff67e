#include "Runtime/Threads/JobScheduler.h"

#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/PlatformUtility.h"

#include <chrono>
#include <new>
#include <sched.h>

struct JobScheduler::Job
{
    IntrusiveListNode<Job> node{this};
    JobFunction function = nullptr;
    void* data = nullptr;
    void** result = nullptr;
    Group* group = nullptr;
    uint64_t id = 0;
};

namespace
{
JobScheduler* s_JobScheduler = nullptr;

// The line is the caller's, so the log points at the failure, not here.
void LogJobSchedulerError(const char* message, int line)
{
    LogConsoleMessage(message, 0, __FILE__, line, kLogError);
}

// Waking a sleeping thread takes tens of microseconds, as long as a small job
// runs; work tends to come in bursts, so a thread that has just seen some
// polls for a while before it sleeps. It gives up its processor between
// polls, so a busy machine runs the threads with work first.
constexpr std::chrono::microseconds kPollBeforeSleep(50);

void WaitPollingFirst(Semaphore& semaphore)
{
    const auto sleepAt = std::chrono::steady_clock::now() + kPollBeforeSleep;
    do
    {
        if (semaphore.TryWaitForSignal())
            return;
        sched_yield();
    } while (std::chrono::steady_clock::now() < sleepAt);
    semaphore.WaitForSignal();
}

void RunJobFunction(JobScheduler::JobFunction function, void* data, void** result)
{
    void* value = function(data);
    if (result)
    {
        // A waiter that sees the job finished must also see its result.
        std::atomic_thread_fence(std::memory_order_seq_cst);
        *result = value;
    }
}
} // namespace

JobScheduler::JobScheduler(int workerCount) : m_WorkerCount(workerCount > 0 ? workerCount : 0)
{
    if (m_WorkerCount == 0)
        return;
    m_Workers.reset(new Thread[m_WorkerCount]);
    for (int i = 0; i < m_WorkerCount; ++i)
    {
        m_Workers[i].SetName("MirunWorker");
        m_Workers[i].Run(WorkerLoop, this, 0, -1);
    }
}

JobScheduler::~JobScheduler()
{
    if (m_WorkerCount > 0)
    {
        m_Quit.store(true);
        std::atomic_thread_fence(std::memory_order_seq_cst);
        for (int i = 0; i < m_WorkerCount; ++i)
            m_JobAvailable.Signal();
        for (int i = 0; i < m_WorkerCount; ++i)
            m_Workers[i].WaitForExit(true);
    }
    // Jobs nobody waited for would otherwise leak their records.
    for (Group& group : m_Groups)
        ReleaseJobs(group.pending);
}

void JobScheduler::ReleaseJobs(IntrusiveList<Job>& list)
{
    // A job's node unlinks itself as the job is destroyed.
    while (!list.empty())
        delete list.front()->GetData();
}

void* JobScheduler::WorkerLoop(void* argument)
{
    JobScheduler* scheduler = static_cast<JobScheduler*>(argument);
    while (!scheduler->m_Quit.load())
    {
        if (Job* job = scheduler->TakeNextJob())
            scheduler->ExecuteJob(job);
        WaitPollingFirst(scheduler->m_JobAvailable);
    }
    return nullptr;
}

bool JobScheduler::IsValidGroup(int groupID) const
{
    return static_cast<unsigned>(groupID) < static_cast<unsigned>(kGroupCount);
}

JobScheduler::Job* JobScheduler::StartFirstPendingJob(Group& group)
{
    Job* job = group.pending.front()->GetData();
    group.running.PushBack(job->node);
    return job;
}

JobScheduler::Job* JobScheduler::TakeNextJob()
{
    Mutex::AutoLock lock(m_Mutex);
    Group* chosen = nullptr;
    for (int i = 0; i < kGroupCount; ++i)
    {
        Group& group = m_Groups[i];
        if (group.pending.empty())
            continue;
        if (!chosen || group.priority > chosen->priority ||
            (group.priority == chosen->priority &&
             group.pending.front()->GetData()->id < chosen->pending.front()->GetData()->id))
            chosen = &group;
    }
    return chosen ? StartFirstPendingJob(*chosen) : nullptr;
}

void JobScheduler::ExecuteJob(Job* job)
{
    RunJobFunction(job->function, job->data, job->result);

    {
        Mutex::AutoLock lock(m_Mutex);
        job->node.Unlink();
        job->group->jobFinished.Signal();
    }
    // Released outside the lock: the heap has its own, and workers should not
    // queue on the scheduler's behind it.
    delete job;
}

int JobScheduler::BeginGroup(int priority)
{
    Mutex::AutoLock lock(m_Mutex);
    for (int i = 0; i < kGroupCount; ++i)
    {
        if (m_Groups[i].free)
        {
            m_Groups[i].priority = static_cast<int16_t>(priority);
            m_Groups[i].free = false;
            return i;
        }
    }
    LogJobSchedulerError("JobScheduler: too many job groups", __LINE__);
    return -1;
}

bool JobScheduler::SubmitJob(int groupID, JobFunction function, void* data, void** result)
{
    if (m_WorkerCount == 0)
    {
        RunJobFunction(function, data, result);
        return true;
    }
    if (!IsValidGroup(groupID))
    {
        LogJobSchedulerError("Invalid job group ID", __LINE__);
        return false;
    }

    Job* job = new (std::nothrow) Job;
    if (!job)
        return false;
    job->function = function;
    job->data = data;
    job->result = result;
    {
        Mutex::AutoLock lock(m_Mutex);
        Group& group = m_Groups[groupID];
        job->group = &group;
        job->id = m_NextJobID++;
        group.pending.PushBack(job->node);
    }
    m_JobAvailable.Signal();
    return true;
}

void JobScheduler::WaitForGroup(int groupID)
{
    if (!IsValidGroup(groupID))
    {
        LogJobSchedulerError("Invalid job group ID", __LINE__);
        return;
    }

    Mutex::AutoLock lock(m_Mutex);
    Group& group = m_Groups[groupID];
    if (m_WorkerCount > 0)
    {
        while (!group.pending.empty())
        {
            Job* job = StartFirstPendingJob(group);
            m_Mutex.Unlock();
            ExecuteJob(job);
            m_Mutex.Lock();
        }
        while (!group.running.empty())
        {
            m_Mutex.Unlock();
            WaitPollingFirst(group.jobFinished);
            m_Mutex.Lock();
        }
    }
    group.free = true;
}

JobScheduler* GetJobScheduler()
{
    return s_JobScheduler;
}

void CreateJobScheduler()
{
    if (s_JobScheduler)
        return;
    s_JobScheduler = new JobScheduler(GetProcessorCount() - 1);
}

void DestroyJobScheduler()
{
    delete s_JobScheduler;
    s_JobScheduler = nullptr;
}

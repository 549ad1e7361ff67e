// 10,000 tiny jobs through the engine's job scheduler against the same work
// on a plain mutex-and-condition-variable thread pool with as many workers.
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/PlatformUtility.h"

#include <benchmark/benchmark.h>

#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace
{
constexpr int kJobCount = 10000;

// The argument travels as a number inside the pointer and the result goes back the same way, so a
// job needs no memory of its own and the pointer is never dereferenced.
void* TinyJob(void* data)
{
    const auto value = reinterpret_cast<std::uintptr_t>(data);
    return reinterpret_cast<void*>(value * 2654435761u);
}

// m_Mutex guards the queue, the unfinished count and the quit flag. The count covers queued and
// running jobs: Submit raises it and a worker lowers it after the job has run.
class PlainThreadPool
{
public:
    explicit PlainThreadPool(int workers)
    {
        for (int i = 0; i < workers; ++i)
            m_Workers.emplace_back([this] { Work(); });
    }
    // The flag is set under the mutex so that a worker about to sleep cannot miss it. Workers
    // leave without emptying the queue, so call WaitForAll first if queued jobs must run.
    ~PlainThreadPool()
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Quit = true;
        }
        m_WorkAvailable.notify_all();
        for (std::thread& worker : m_Workers)
            worker.join();
    }
    void Submit(std::function<void()> job)
    {
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_Jobs.push_back(std::move(job));
            ++m_Unfinished;
        }
        m_WorkAvailable.notify_one();
    }
    void WaitForAll()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        // Returns at once if nothing is outstanding.
        m_AllDone.wait(lock, [this] { return m_Unfinished == 0; });
    }

private:
    void Work()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            // The condition is checked again after each wake-up, which covers spurious ones and a
            // job already taken by another worker.
            m_WorkAvailable.wait(lock, [this] { return m_Quit || !m_Jobs.empty(); });
            if (m_Quit)
                return;
            std::function<void()> job = std::move(m_Jobs.front());
            m_Jobs.pop_front();
            // The lock is released while the job runs; otherwise the workers would execute jobs
            // one at a time.
            lock.unlock();
            job();
            lock.lock();
            // Lowered after the job, not when it is popped, so WaitForAll cannot return while a
            // job is still running.
            if (--m_Unfinished == 0)
                m_AllDone.notify_all();
        }
    }

    std::mutex m_Mutex;
    std::condition_variable m_WorkAvailable;
    std::condition_variable m_AllDone;
    std::deque<std::function<void()>, PlatformHeapAllocator<std::function<void()>>> m_Jobs;
    int m_Unfinished = 0;
    bool m_Quit = false;
    std::vector<std::thread> m_Workers;
};

int WorkerCount()
{
    const int processors = GetProcessorCount();
    // Leaves one processor for the submitting thread, with a minimum of one worker: 8 processors
    // give 7 workers, 1 gives 1.
    return processors > 1 ? processors - 1 : 1;
}

void BM_JobSchedulerTinyJobs(benchmark::State& state)
{
    JobScheduler scheduler(WorkerCount());
    std::vector<void*> results(kJobCount);
    for (auto _ : state)
    {
        const int group = scheduler.BeginGroup(1);
        // Each job writes to its own element of results, so the jobs share no output slot.
        for (int i = 0; i < kJobCount; ++i)
            scheduler.SubmitJob(group, TinyJob, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)), &results[i]);
        scheduler.WaitForGroup(group);
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobCount);
}
// The work happens on other threads, so wall-clock time is used; the main thread's CPU time would
// leave the jobs out.
BENCHMARK(BM_JobSchedulerTinyJobs)->UseRealTime();

void BM_PlainThreadPoolTinyJobs(benchmark::State& state)
{
    // Created outside the loop, so starting and joining the threads is not timed.
    PlainThreadPool pool(WorkerCount());
    std::vector<void*> results(kJobCount);
    for (auto _ : state)
    {
        // i is captured by value because it changes while jobs wait; results is captured by
        // reference and stays alive past WaitForAll.
        for (int i = 0; i < kJobCount; ++i)
            pool.Submit([&results, i] { results[i] = TinyJob(reinterpret_cast<void*>(static_cast<std::uintptr_t>(i))); });
        pool.WaitForAll();
        benchmark::DoNotOptimize(results.data());
    }
    state.SetItemsProcessed(state.iterations() * kJobCount);
}
BENCHMARK(BM_PlainThreadPoolTinyJobs)->UseRealTime();
} // namespace

namespace
{
const bool kRatioRegistered = RegisterBenchRatio("BM_JobSchedulerTinyJobs", "BM_PlainThreadPoolTinyJobs");
} // namespace

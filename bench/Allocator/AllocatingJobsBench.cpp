// The engine's own threads allocating at once: 1,000 jobs through the job
// scheduler's workers, each taking and releasing 64 blocks of 8 to 4096 bytes
// through the Default label, against the same jobs on the platform heap.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "Runtime/Threads/JobScheduler.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kJobCount = 1000;
constexpr int kBlocksPerJob = 64;

struct PlatformHeap
{
    static void* Allocate(std::size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};

struct DefaultLabelHeap
{
    static void* Allocate(std::size_t size) { return MallocWithLabel(size, kDefaultMemoryAlignment, kMemDefault); }
    static void Free(void* p) { FreeWithLabel(p, kMemDefault); }
};

// The job's index picks its run of sizes, so every job differs a little.
template <class Heap>
void* AllocatingJob(void* data)
{
    unsigned state = static_cast<unsigned>(reinterpret_cast<std::uintptr_t>(data)) * 2654435761u + 1u;
    void* blocks[kBlocksPerJob];
    for (void*& block : blocks)
    {
        state = state * 1103515245u + 12345u;
        block = Heap::Allocate(std::size_t{8} << ((state >> 16) % 10));
    }
    benchmark::DoNotOptimize(blocks);
    for (int i = kBlocksPerJob; i-- > 0;)
        Heap::Free(blocks[i]);
    return nullptr;
}

int WorkerCount()
{
    const int processors = GetProcessorCount();
    return processors > 1 ? processors - 1 : 1;
}

template <class Heap>
void BM_AllocatingJobs(benchmark::State& state)
{
    JobScheduler scheduler(WorkerCount());
    std::vector<void*> results(kJobCount);
    for (auto _ : state)
    {
        const int group = scheduler.BeginGroup(1);
        for (int i = 0; i < kJobCount; ++i)
            scheduler.SubmitJob(group, AllocatingJob<Heap>, reinterpret_cast<void*>(static_cast<std::uintptr_t>(i)),
                                &results[static_cast<std::size_t>(i)]);
        scheduler.WaitForGroup(group);
    }
    state.SetItemsProcessed(state.iterations() * kJobCount * kBlocksPerJob);
}
} // namespace

BENCHMARK_TEMPLATE(BM_AllocatingJobs, PlatformHeap)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_AllocatingJobs, DefaultLabelHeap)->UseRealTime()->Unit(benchmark::kMillisecond);
const bool kJobRatioRegistered =
    RegisterBenchRatio("BM_AllocatingJobs<DefaultLabelHeap>", "BM_AllocatingJobs<PlatformHeap>");

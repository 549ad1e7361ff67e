// Labelled allocation against the plain system heap, in the same run: a
// batch of blocks allocated, then released newest first, on 1, 2 and 4
// threads at once.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "Runtime/Allocator/MemoryManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kBatch = 256;

// Sizes from 8 to 4096 bytes in a fixed, irregular order.
std::vector<std::size_t> MixedSizes()
{
    std::vector<std::size_t> sizes(kBatch);
    unsigned state = 12345;
    for (std::size_t& size : sizes)
    {
        state = state * 1103515245u + 12345u;
        size = 8u << ((state >> 16) % 10);
        size += (state >> 8) % size;
    }
    return sizes;
}

std::vector<std::size_t> SmallSizes() { return std::vector<std::size_t>(kBatch, 64); }

struct MallocHeap
{
    static void* Allocate(std::size_t size) { return std::malloc(size); }
    static void Free(void* p) { std::free(p); }
};

template <MemLabelId Label>
struct LabelHeap
{
    static void* Allocate(std::size_t size) { return MallocWithLabel(size, kDefaultMemoryAlignment, Label); }
    static void Free(void* p) { FreeWithLabel(p, Label); }
};

// Allocates a batch, then releases it newest first (the temporary-memory
// pattern; the general heaps do not care about the order).
template <class Heap>
void AllocateAndFreeBatches(benchmark::State& state, const std::vector<std::size_t>& sizes)
{
    std::vector<void*> blocks(sizes.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < sizes.size(); ++i)
            blocks[i] = Heap::Allocate(sizes[i]);
        benchmark::DoNotOptimize(blocks.data());
        for (std::size_t i = sizes.size(); i-- > 0;)
            Heap::Free(blocks[i]);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(sizes.size()));
}

template <class Heap>
void BM_Small(benchmark::State& state)
{
    AllocateAndFreeBatches<Heap>(state, SmallSizes());
}

template <class Heap>
void BM_Mixed(benchmark::State& state)
{
    AllocateAndFreeBatches<Heap>(state, MixedSizes());
}

// Each benchmark thread owns a stack allocator of the worker size, as engine
// threads do.
void BM_TempStack(benchmark::State& state)
{
    GetMemoryManager().ThreadInitialize(MemoryManager::kWorkerThreadTempStackSize);
    AllocateAndFreeBatches<LabelHeap<kMemDefaultTemp>>(state, SmallSizes());
    GetMemoryManager().ThreadCleanup();
}
} // namespace

// Each labelled heap against malloc and free on the same thread count.
const bool kRatiosRegistered =
    RegisterBenchRatio("BM_Small<LabelHeap<kMemDefault>>", "BM_Small<MallocHeap>") &&
    RegisterBenchRatio("BM_Small<LabelHeap<kMemNewDelete>>", "BM_Small<MallocHeap>") &&
    RegisterBenchRatio("BM_Mixed<LabelHeap<kMemDefault>>", "BM_Mixed<MallocHeap>") &&
    RegisterBenchRatio("BM_Mixed<LabelHeap<kMemNewDelete>>", "BM_Mixed<MallocHeap>") &&
    RegisterBenchRatio("BM_TempStack", "BM_Small<MallocHeap>");

BENCHMARK_TEMPLATE(BM_Small, MallocHeap)->ThreadRange(1, 4);
BENCHMARK_TEMPLATE(BM_Small, LabelHeap<kMemDefault>)->ThreadRange(1, 4);
BENCHMARK_TEMPLATE(BM_Small, LabelHeap<kMemNewDelete>)->ThreadRange(1, 4);
BENCHMARK_TEMPLATE(BM_Mixed, MallocHeap)->ThreadRange(1, 4);
BENCHMARK_TEMPLATE(BM_Mixed, LabelHeap<kMemDefault>)->ThreadRange(1, 4);
BENCHMARK_TEMPLATE(BM_Mixed, LabelHeap<kMemNewDelete>)->ThreadRange(1, 4);
BENCHMARK(BM_TempStack)->ThreadRange(1, 4);

// Appending to the engine's labelled growable array against std::vector on
// the platform heap.
#include "Runtime/Utilities/dynamic_array.h"

#include <benchmark/benchmark.h>

#include <vector>

#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace
{
void BM_DynamicArrayPushBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // A new array in every iteration, with nothing reserved, so the timing includes each
        // growth step and the final release as well as the appends.
        dynamic_array<int> array;
        for (int i = 0; i < count; ++i)
            array.push_back(i);
        // Lets the buffer's address escape, which keeps the compiler from discarding the array as
        // unused.
        benchmark::DoNotOptimize(array.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_DynamicArrayPushBack)->Arg(16)->Arg(1024)->Arg(65536);

void BM_StdVectorPushBack(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    for (auto _ : state)
    {
        // The same pattern as above: it starts empty, grows on demand and is released within the
        // iteration.
        std::vector<int, PlatformHeapAllocator<int>> vector;
        for (int i = 0; i < count; ++i)
            vector.push_back(i);
        benchmark::DoNotOptimize(vector.data());
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_StdVectorPushBack)->Arg(16)->Arg(1024)->Arg(65536);

const bool kRatioRegistered = RegisterBenchRatio("BM_DynamicArrayPushBack", "BM_StdVectorPushBack");
} // namespace

#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kReadsPerLoop = 10000;

MonoClass* CornerLoops()
{
    static MonoClass* const loops = StartedMonoManager().FindClassInAssemblies("CornerLoops", "");
    return loops;
}

// Reads of an unchanged path's corners, with the bytes the heap grew by over
// the same count of reads after the loop: none, once the first read cached them.
void BM_PathCornersReads(benchmark::State& state)
{
    RunManagedCountLoop(state, CornerLoops(), "CornerReads", kReadsPerLoop);
    int count = kReadsPerLoop;
    void* arguments[] = {&count};
    MonoObject* grown = mono_runtime_invoke(
        mono_class_get_method_from_name(CornerLoops(), "BytesOverCornerReads", 1), nullptr, arguments, nullptr);
    state.counters["heap_growth_bytes"] = static_cast<double>(*static_cast<std::int64_t*>(mono_object_unbox(grown)));
}
// The same reads of a managed array field.
void BM_CachedFieldReads(benchmark::State& state)
{
    RunManagedCountLoop(state, CornerLoops(), "FieldReads", kReadsPerLoop);
}
} // namespace

BENCHMARK(BM_PathCornersReads);
BENCHMARK(BM_CachedFieldReads);

const bool kCornerReadsRatioRegistered = RegisterBenchRatio("BM_PathCornersReads", "BM_CachedFieldReads");

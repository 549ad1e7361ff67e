/*
 * Measures the cost of fetching and reshaping managed stack traces. Each benchmark names a method
 * of one managed class, and RunLoop passes it to the shared managed loop runner with the same
 * trace count. Two ratio registrations then set the first two benchmarks against each other, and
 * the last two likewise.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kTracesPerLoop = 100;

void RunLoop(benchmark::State& state, const char* name)
{
    // The function-local static starts the manager and looks the class up on the first call only.
    static MonoClass* loops = StartedMonoManager().FindClassInAssemblies("StackTraceLoops", "");
    RunManagedCountLoop(state, loops, name, kTracesPerLoop);
}

void BM_ExtractStackTrace(benchmark::State& state)
{
    RunLoop(state, "ExtractStackTraces");
}
void BM_ClassLibraryStackTrace(benchmark::State& state)
{
    RunLoop(state, "ClassLibraryStackTraces");
}
void BM_PostprocessStacktrace(benchmark::State& state)
{
    RunLoop(state, "PostprocessTraces");
}
void BM_SplitAndJoinTrace(benchmark::State& state)
{
    RunLoop(state, "SplitAndJoinTraces");
}
} // namespace

BENCHMARK(BM_ExtractStackTrace);
BENCHMARK(BM_ClassLibraryStackTrace);
BENCHMARK(BM_PostprocessStacktrace);
BENCHMARK(BM_SplitAndJoinTrace);

const bool kExtractRatioRegistered = RegisterBenchRatio("BM_ExtractStackTrace", "BM_ClassLibraryStackTrace");
const bool kPostprocessRatioRegistered = RegisterBenchRatio("BM_PostprocessStacktrace", "BM_SplitAndJoinTrace");

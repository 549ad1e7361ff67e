/*
 * Measures small engine calls made from managed loops: reading a time value, reading a random
 * value and logging a message. The two reads are compared with an internal call that only returns
 * zero, which leaves the cost of their own work visible. Logging is compared with the same number
 * of direct native calls, with standard output discarded on both sides.
 */
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Utilities/LogAssert.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

float EmptyFloat()
{
    return 0.0f;
}

MonoClass* Loops()
{
    // Registration sits in the same one-time initialiser as the class lookup, so no loop can run
    // before EmptyFloat is bound.
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyFloat>("UtilsLoops::EmptyFloat");
        return manager.FindClassInAssemblies("UtilsLoops", "");
    }();
    return loops;
}

void RunLoop(benchmark::State& state, const char* name)
{
    RunManagedCountLoop(state, Loops(), name, kCallsPerLoop);
}

// The console goes to /dev/null while a log loop runs, the same for both sides.
class ConsoleDiscarded
{
public:
    ConsoleDiscarded() : m_Saved(dup(STDOUT_FILENO))
    {
        // Text already buffered is flushed first, or it would end up in the sink.
        std::fflush(stdout);
        const int sink = open("/dev/null", O_WRONLY);
        dup2(sink, STDOUT_FILENO);
        close(sink);
    }
    ~ConsoleDiscarded()
    {
        // The loop's remaining output must leave the buffer while stdout still points at the sink.
        // Restoring first would print it on the console.
        std::fflush(stdout);
        dup2(m_Saved, STDOUT_FILENO);
        close(m_Saved);
    }
    // A copy would restore and close the same saved descriptor twice.
    ConsoleDiscarded(const ConsoleDiscarded&) = delete;
    ConsoleDiscarded& operator=(const ConsoleDiscarded&) = delete;

private:
    int m_Saved;
};

void BM_TimeDeltaTime(benchmark::State& state)
{
    RunLoop(state, "ReadDeltaTime");
}
void BM_RandomValue(benchmark::State& state)
{
    RunLoop(state, "ReadRandomValue");
}
void BM_EmptyFloat(benchmark::State& state)
{
    RunLoop(state, "ReadEmptyFloat");
}
void BM_ManagedLogMessage(benchmark::State& state)
{
    // Starts the runtime before output is discarded, so start-up messages still reach the console.
    Loops();
    ConsoleDiscarded discarded;
    RunLoop(state, "LogMessages");
}
void BM_NativeLogMessage(benchmark::State& state)
{
    ConsoleDiscarded discarded;
    const std::string message = "m";
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            LogConsoleMessageString(message, 0, __FILE__, __LINE__, 0x4400);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_TimeDeltaTime);
BENCHMARK(BM_RandomValue);
BENCHMARK(BM_EmptyFloat);
BENCHMARK(BM_ManagedLogMessage);
BENCHMARK(BM_NativeLogMessage);

const bool kDeltaTimeRatioRegistered = RegisterBenchRatio("BM_TimeDeltaTime", "BM_EmptyFloat");
const bool kRandomRatioRegistered = RegisterBenchRatio("BM_RandomValue", "BM_EmptyFloat");
const bool kLogRatioRegistered = RegisterBenchRatio("BM_ManagedLogMessage", "BM_NativeLogMessage");

// 1,000 queued game centre callbacks delivered over 1,000 frames (one per
// frame, as the player loop delivers them) against 1,000 direct calls of the
// same static method by name, through the same scripting host call.
#include <benchmark/benchmark.h>

#include "PlatformDependent/iPhonePlayer/GameCenterSupport.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/ManagedCalls.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallbacks = 1000;

void BM_DispatchQueuedGameCenterCallbacks(benchmark::State& state)
{
    StartedMonoManager();
    GetGameCenterSupport();
    for (auto _ : state)
    {
        state.PauseTiming();
        for (int i = 0; i < kCallbacks; ++i)
            QueueGameCenterCallback("ScoreCallbackWrapper", 1);
        state.ResumeTiming();
        for (int frame = 0; frame < kCallbacks; ++frame)
            DispatchOneGameCenterCallback();
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}

void BM_DirectGameCenterPlatformCalls(benchmark::State& state)
{
    StartedMonoManager();
    MonoClass* platform = GetCommonScriptingClass(kCommonGameCenterPlatform);
    if (platform == nullptr)
        state.SkipWithError("no GameCenterPlatform class");
    for (auto _ : state)
    {
        for (int i = 0; i < kCallbacks; ++i)
        {
            int result = 1;
            void* params[] = {&result};
            CallStaticMethodByNameLogged(platform, "ScoreCallbackWrapper", params);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallbacks);
}

BENCHMARK(BM_DispatchQueuedGameCenterCallbacks);
BENCHMARK(BM_DirectGameCenterPlatformCalls);
const bool kRegistered = RegisterBenchRatio("BM_DispatchQueuedGameCenterCallbacks", "BM_DirectGameCenterPlatformCalls");
} // namespace

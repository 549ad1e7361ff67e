/*
 * Measures what a managed cross-fade call costs in its short and full forms, and how much of that
 * is the native work. The managed loops run through RunLoop, the native one calls the component
 * directly, and all three make 1,000 calls per iteration, so their times compare directly.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/BenchAnimatedCharacter.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

void RunLoop(benchmark::State& state, const char* name)
{
    // The class is looked up on the first call and then kept for both forms.
    static MonoClass* const loops = StartedMonoManager().FindClassInAssemblies("CrossFadeLoops", "");
    RunManagedCountLoop(state, loops, name, kCallsPerLoop, {GetBenchAnimatedCharacter().twin});
}

void BM_CrossFadeShortForm(benchmark::State& state)
{
    RunLoop(state, "ShortForm");
}
void BM_CrossFadeFullForm(benchmark::State& state)
{
    RunLoop(state, "FullForm");
}
// The component's own cross-fade by name, which the internal call runs.
void BM_CrossFadeFromNative(benchmark::State& state)
{
    StartedMonoManager();
    Animation& animation = *GetBenchAnimatedCharacter().animation;
    const std::string name = "talk";
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            animation.CrossFade(name, 0.3f, Animation::kStopSameLayer);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_CrossFadeShortForm);
BENCHMARK(BM_CrossFadeFullForm);
BENCHMARK(BM_CrossFadeFromNative);

// The ratios form a chain: short against full form, then full form against the native call.
const bool kShortFormRatioRegistered = RegisterBenchRatio("BM_CrossFadeShortForm", "BM_CrossFadeFullForm");
const bool kFullFormRatioRegistered = RegisterBenchRatio("BM_CrossFadeFullForm", "BM_CrossFadeFromNative");

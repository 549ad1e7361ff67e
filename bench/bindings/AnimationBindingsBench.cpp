/*
 * Measures what it costs a script to start a cross-fade and to read an animation state. Managed
 * loops in the AnimationLoops class make the calls, either to the real bindings or to empty
 * internal calls of the same shape, and a native loop makes the cross-fade directly. All of them
 * share one character, built on first use. The ratios registered at the end set the managed loops
 * against their baselines.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/BenchAnimatedCharacter.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
// Calls per benchmark iteration, used by the managed loops and the native one alike so that their
// items compare.
constexpr int kCallsPerLoop = 1000;

// The baselines: internal calls of the same shapes that do nothing.
void EmptyCrossFade(MonoObject*, MonoString*, float, int)
{
}

// Returns a constant, so a loop calling it pays for the crossing from managed code and nothing
// else.
float EmptyStateRead(MonoObject*)
{
    return 0.0f;
}

// The native animation goes to the native loop; its managed twin is the argument handed to the
// managed ones.
struct Character
{
    Animation* animation;
    MonoObject* twin;
    MonoClass* loops;
};

const Character& BenchCharacter()
{
    // Built on the first call and kept for the whole process, so the order in which benchmarks
    // run, or a filter on them, does not matter.
    static const Character character = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyCrossFade>("AnimationLoops::EmptyCrossFade");
        RegisterInternalCall<&EmptyStateRead>("AnimationLoops::EmptyStateRead");
        const BenchAnimatedCharacter& made = GetBenchAnimatedCharacter();
        return Character{made.animation, made.twin, manager.FindClassInAssemblies("AnimationLoops", "")};
    }();
    return character;
}

void RunLoop(benchmark::State& state, const char* name)
{
    const Character& character = BenchCharacter();
    RunManagedCountLoop(state, character.loops, name, kCallsPerLoop, {character.twin});
}

void BM_ManagedCrossFade(benchmark::State& state)
{
    RunLoop(state, "CrossFadeTalk");
}
void BM_NativeCrossFade(benchmark::State& state)
{
    Animation& animation = *BenchCharacter().animation;
    const std::string name = "talk";
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
        {
            // Looked up by name on every call rather than once before the loop, because the
            // managed cross-fade also passes a name, and the lookup is part of the cost.
            AnimationState* target = animation.GetState(name);
            animation.CrossFade(*target, 0.3f, Animation::kStopSameLayer, true);
            benchmark::DoNotOptimize(target);
        }
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_CrossFadeEmpty(benchmark::State& state)
{
    RunLoop(state, "CrossFadeEmpty");
}
void BM_StateTime(benchmark::State& state)
{
    RunLoop(state, "ReadTime");
}
void BM_StateTimeEmpty(benchmark::State& state)
{
    RunLoop(state, "ReadEmptyState");
}
} // namespace

BENCHMARK(BM_ManagedCrossFade);
BENCHMARK(BM_NativeCrossFade);
BENCHMARK(BM_CrossFadeEmpty);
BENCHMARK(BM_StateTime);
BENCHMARK(BM_StateTimeEmpty);

const bool kCrossFadeRatioRegistered = RegisterBenchRatio("BM_ManagedCrossFade", "BM_NativeCrossFade");
const bool kCrossFadeEmptyRatioRegistered = RegisterBenchRatio("BM_CrossFadeEmpty", "BM_NativeCrossFade");
// The state read has no native loop here, so its baseline is the empty internal call: the ratio
// shows what the read adds to a bare crossing.
const bool kStateTimeRatioRegistered = RegisterBenchRatio("BM_StateTime", "BM_StateTimeEmpty");

#include <benchmark/benchmark.h>

#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kChecksPerLoop = 10000;

struct Effect
{
    MonoClass* loops;
    MonoObject* systems; // the root first, then its ten descendant systems
    MonoObject* root;
};

const Effect& BenchEffect()
{
    static const Effect effect = [] {
        MonoClass* loops = StartedMonoManager().FindClassInAssemblies("ParticleAliveLoops", "");
        MonoObject* systems =
            mono_runtime_invoke(mono_class_get_method_from_name(loops, "MakeEffect", 0), nullptr, nullptr, nullptr);
        mono_gchandle_new(systems, true);
        MonoObject* root = mono_array_get(reinterpret_cast<MonoArray*>(systems), MonoObject*, 0);
        return Effect{loops, systems, root};
    }();
    return effect;
}

// One check: does the effect live? The walk collects the eleven systems
// and asks each.
void BM_ParticleIsAliveWithChildren(benchmark::State& state)
{
    const Effect& effect = BenchEffect();
    RunManagedCountLoop(state, effect.loops, "WithChildren", kChecksPerLoop, {effect.root});
}

// One check: the same eleven systems asked one by one from C#.
void BM_ParticleIsAliveEachAlone(benchmark::State& state)
{
    const Effect& effect = BenchEffect();
    RunManagedCountLoop(state, effect.loops, "EachAlone", kChecksPerLoop, {effect.systems});
}
} // namespace

BENCHMARK(BM_ParticleIsAliveWithChildren);
BENCHMARK(BM_ParticleIsAliveEachAlone);

const bool kParticleAliveRatioRegistered =
    RegisterBenchRatio("BM_ParticleIsAliveWithChildren", "BM_ParticleIsAliveEachAlone");

/*
 * Measures setting a material's float and turning a property name into its number, from C# and
 * natively. BenchLoops() creates one material in C# on first use and shares it, so the managed and
 * native setters change the same object. Each operation also has an empty internal call, which
 * separates the cost of the call from the work behind it.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/Material.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

// The baselines' internal calls: the same shapes, doing nothing.
void EmptySetFloat(MonoObject*, MonoString*, float)
{
}

int EmptyPropertyToID(MonoString*)
{
    return 0;
}

// Filled by position in BenchLoops, material first, so reordering the fields means reordering that
// initializer too.
struct Loops
{
    MonoObject* material;
    MonoClass* loops;
};

// One material made from C#; its wrapper is kept by it.
const Loops& BenchLoops()
{
    static const Loops loops = [] {
        MonoManager& manager = StartedMonoManager();
        // Registered before the class's loop methods run, since Mono resolves an internal call by
        // this name.
        RegisterInternalCall<&EmptySetFloat>("MaterialLoops::EmptySetFloat");
        RegisterInternalCall<&EmptyPropertyToID>("MaterialLoops::EmptyPropertyToID");
        MonoClass* klass = manager.FindClassInAssemblies("MaterialLoops", "");
        MonoObject* material =
            mono_runtime_invoke(mono_class_get_method_from_name(klass, "MakeMaterial", 0), nullptr, nullptr, nullptr);
        return Loops{material, klass};
    }();
    return loops;
}

void BM_ManagedSetFloat(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "SetFloat", kCallsPerLoop, {BenchLoops().material});
}
void BM_SetFloatEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "SetFloatEmpty", kCallsPerLoop, {BenchLoops().material});
}
void BM_NativeSetFloat(benchmark::State& state)
{
    // Goes from the wrapper to the native material it stands for.
    Material& material = *static_cast<Material*>(GetWrapperCachedPointer(BenchLoops().material));
    // Resolved once, before timing: the native loop passes a ready index, whereas the empty call's
    // signature shows a string crossing over from C#.
    const int gloss = FastPropertyName("_Gloss").index;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            material.SetFloat(gloss, static_cast<float>(i));
        // Makes the compiler assume the stored values are read, so the writes cannot be dropped as
        // dead.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_ManagedPropertyToID(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "PropertyToID", kCallsPerLoop);
}
void BM_PropertyToIDEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "PropertyToIDEmpty", kCallsPerLoop);
}
void BM_NativePropertyNameInit(benchmark::State& state)
{
    // Called for its set-up alone, so the engine is running before the first name is looked up.
    BenchLoops();
    const char* name = "_BenchGlossiness";
    for (auto _ : state)
    {
        int sum = 0;
        for (int i = 0; i < kCallsPerLoop; ++i)
        {
            // Hides the pointer's value from the optimizer on each pass, so the lookup cannot be
            // worked out once and moved out of the loop.
            benchmark::DoNotOptimize(name);
            // A fresh object each time, so no index from the previous pass is reused.
            FastPropertyName property;
            property.Init(name);
            sum += property.index;
        }
        benchmark::DoNotOptimize(sum);
    }
    // An item is one call, the same unit as in the managed loops.
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedSetFloat);
BENCHMARK(BM_SetFloatEmpty);
BENCHMARK(BM_NativeSetFloat);
BENCHMARK(BM_ManagedPropertyToID);
BENCHMARK(BM_PropertyToIDEmpty);
BENCHMARK(BM_NativePropertyNameInit);

const bool kSetFloatRatioRegistered = RegisterBenchRatio("BM_ManagedSetFloat", "BM_NativeSetFloat");
const bool kSetFloatEmptyRatioRegistered = RegisterBenchRatio("BM_SetFloatEmpty", "BM_NativeSetFloat");
const bool kPropertyToIDRatioRegistered = RegisterBenchRatio("BM_ManagedPropertyToID", "BM_NativePropertyNameInit");
const bool kPropertyToIDEmptyRatioRegistered =
    RegisterBenchRatio("BM_PropertyToIDEmpty", "BM_NativePropertyNameInit");

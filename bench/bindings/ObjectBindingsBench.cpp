/*
 * Times two managed loops that hand wrapped native objects to the engine, one comparing a pair and
 * one reading hide flags, beside loops bound to internal calls that return a constant. Each
 * benchmark goes through RunLoop, which takes the script class and wrappers from BenchLoops and
 * passes them to RunManagedCountLoop. BenchLoops builds that state on first use and every
 * benchmark here shares it.
 */
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

// The baselines: internal calls that do nothing with their arguments.
MonoBoolean EmptyCompare(MonoObject*, MonoObject*)
{
    return 1;
}

int EmptyGetter(MonoObject*)
{
    return 0;
}

struct Loops
{
    MonoObject* first;
    MonoObject* second;
    MonoClass* loops;
};

// Two transforms' wrappers (kept by their objects) and the script class.
const Loops& BenchLoops()
{
    static const Loops loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyCompare>("BindingLoops::EmptyCompare");
        RegisterInternalCall<&EmptyGetter>("BindingLoops::EmptyGetter");
        // Each call makes a separate transform, so CompareObjects receives two different objects
        // and not one object twice.
        const auto wrapped = [] {
            Object* object = Object::Produce(StringToClassID("Transform"), 0, kMemBaseObject, kCreateObjectDefault);
            Object::AllocateInstanceID(object);
            return WrapNativeObject(object);
        };
        return Loops{wrapped(), wrapped(), manager.FindClassInAssemblies("BindingLoops", "")};
    }();
    return loops;
}

void RunLoop(benchmark::State& state, const char* name, bool twoObjects)
{
    const Loops& loops = BenchLoops();
    // The compare loops receive both wrappers, the read loops only the first.
    if (twoObjects)
        RunManagedCountLoop(state, loops.loops, name, kCallsPerLoop, {loops.first, loops.second});
    else
        RunManagedCountLoop(state, loops.loops, name, kCallsPerLoop, {loops.first});
}

void BM_CompareObjects(benchmark::State& state)
{
    RunLoop(state, "CompareObjects", true);
}
void BM_CompareEmpty(benchmark::State& state)
{
    RunLoop(state, "CompareEmpty", true);
}
void BM_ReadHideFlags(benchmark::State& state)
{
    RunLoop(state, "ReadHideFlags", false);
}
void BM_ReadEmpty(benchmark::State& state)
{
    RunLoop(state, "ReadEmpty", false);
}
} // namespace

BENCHMARK(BM_CompareObjects);
BENCHMARK(BM_CompareEmpty);
BENCHMARK(BM_ReadHideFlags);
BENCHMARK(BM_ReadEmpty);

// The strings must match the function names given to BENCHMARK, which names a benchmark after its
// function. The constant exists so that the call runs during static initialization.
const bool kCompareRatioRegistered = RegisterBenchRatio("BM_CompareObjects", "BM_CompareEmpty");
const bool kHideFlagsRatioRegistered = RegisterBenchRatio("BM_ReadHideFlags", "BM_ReadEmpty");

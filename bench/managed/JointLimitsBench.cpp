/*
 * Measures what a hinge joint's public limits property costs over calling its native accessors
 * directly. All four internal calls lead to one empty function, so neither side does any physics
 * work. The property benchmark also reports managed bytes allocated per round trip, taken in a
 * separate run after the timed loop.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kRoundTripsPerLoop = 100000;

// The limits' native side, left out: both loops measure the way there and back.
void NoLimits(MonoObject*, void*)
{
}

struct Loops
{
    MonoClass* loops;
    MonoObject* hinge;
};

const Loops& BenchLoops()
{
    static const Loops loops = [] {
        MonoManager& manager = StartedMonoManager();
        // The getter and the setter can share one function because both pass the object and a
        // pointer to the limits. Since nothing is written through that pointer, a get leaves the
        // managed record as it was.
        for (const char* name : {"MirunEngine.HingeJoint::INTERNAL_get_limits", "MirunEngine.HingeJoint::INTERNAL_set_limits",
                                 "JointLimitsLoops::GetLimits", "JointLimitsLoops::SetLimits"})
            RegisterInternalCall(name, reinterpret_cast<const void*>(&NoLimits));
        // A managed hinge without a native side: the no-ops never look at it.
        MonoObject* hinge = mono_object_new(mono_domain_get(), manager.GetEngineClass("HingeJoint"));
        // The handle is kept for good, so the static record's raw pointer stays valid.
        mono_gchandle_new(hinge, true);
        return Loops{manager.FindClassInAssemblies("JointLimitsLoops", ""), hinge};
    }();
    return loops;
}

void BM_HingeLimitsProperty(benchmark::State& state)
{
    const Loops& loops = BenchLoops();
    RunManagedCountLoop(state, loops.loops, "PublicProperty", kRoundTripsPerLoop, {loops.hinge});
    int count = kRoundTripsPerLoop;
    void* arguments[] = {loops.hinge, &count};
    MonoObject* bytes = mono_runtime_invoke(mono_class_get_method_from_name(loops.loops, "PublicPropertyAllocation", 2),
                                            nullptr, arguments, nullptr);
    // The managed method returns a boxed 64-bit total, divided here by the round trips: 2,400,000
    // bytes over 100,000 would report 24.
    state.counters["bytes_per_round_trip"] =
        static_cast<double>(*static_cast<std::int64_t*>(mono_object_unbox(bytes))) / kRoundTripsPerLoop;
}

void BM_HingeLimitsDirectCalls(benchmark::State& state)
{
    const Loops& loops = BenchLoops();
    RunManagedCountLoop(state, loops.loops, "DirectCalls", kRoundTripsPerLoop, {loops.hinge});
}
} // namespace

BENCHMARK(BM_HingeLimitsProperty);
BENCHMARK(BM_HingeLimitsDirectCalls);

const bool kLimitsRatioRegistered = RegisterBenchRatio("BM_HingeLimitsProperty", "BM_HingeLimitsDirectCalls");

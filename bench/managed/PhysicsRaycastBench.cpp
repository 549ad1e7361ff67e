/*
 * Measures the managed path of a physics ray test against a direct internal call. Both end in the
 * same stub that reports no hit, so no scene or physics manager is needed. The public form also
 * gets an allocation figure from a separate run.
 */
#include <benchmark/benchmark.h>

#include <cstdint>

#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 100000;

// The ray test's native side, left out: both loops measure the way there.
MonoBoolean NoRaycast(Vector3f*, Vector3f*, float, int)
{
    return 0;
}

MonoClass* Loops()
{
    static MonoClass* const loops = [] {
        MonoManager& manager = StartedMonoManager();
        // Both names are bound before the class is handed out, so no loop can run ahead of the
        // stub.
        RegisterInternalCall("MirunEngine.Physics::INTERNAL_CALL_Internal_RaycastTest",
                             reinterpret_cast<const void*>(&NoRaycast));
        RegisterInternalCall("RaycastLoops::RaycastTest", reinterpret_cast<const void*>(&NoRaycast));
        return manager.FindClassInAssemblies("RaycastLoops", "");
    }();
    return loops;
}

void BM_PhysicsRaycastPublicForm(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "PublicForm", kCallsPerLoop);
    int count = kCallsPerLoop;
    void* arguments[] = {&count};
    MonoObject* bytes = mono_runtime_invoke(mono_class_get_method_from_name(Loops(), "PublicFormAllocation", 1),
                                            nullptr, arguments, nullptr);
    // The boxed 64-bit total is averaged over the calls, so one stray allocation of 100 bytes
    // shows as 0.001, while a steady 24 per call shows as 24.
    state.counters["bytes_per_call"] =
        static_cast<double>(*static_cast<std::int64_t*>(mono_object_unbox(bytes))) / kCallsPerLoop;
}

void BM_PhysicsRaycastDirectCall(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "DirectCall", kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_PhysicsRaycastPublicForm);
BENCHMARK(BM_PhysicsRaycastDirectCall);

const bool kRaycastRatioRegistered = RegisterBenchRatio("BM_PhysicsRaycastPublicForm", "BM_PhysicsRaycastDirectCall");

/*
 * Times raycasts and rigidbody velocity reads made from C#. The raycast is set against the same
 * query called natively, and the velocity read against an internal call with an empty body.
 * BenchScene starts Mono, registers the empty calls and has the script class build the physics
 * scene once; the benchmarks then share it.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Dynamics/PhysicsQueries.h"
#include "Runtime/Dynamics/RaycastHit.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

// The baselines: internal calls of the same shapes that do nothing.
MonoBoolean EmptyRaycast(const Vector3f*, const Vector3f*, RaycastHit*, float, int)
{
    // Reports a miss and leaves the RaycastHit as the caller passed it.
    return 0;
}

void EmptyVelocity(MonoObject*, Vector3f*)
{
}

struct Scene
{
    MonoObject* body;
    MonoClass* loops;
};

// The wall and the body, made once from C#; the body's wrapper is kept by it.
const Scene& BenchScene()
{
    static const Scene scene = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyRaycast>("PhysicsLoops::EmptyRaycast");
        RegisterInternalCall<&EmptyVelocity>("PhysicsLoops::EmptyVelocity");
        MonoClass* loops = manager.FindClassInAssemblies("PhysicsLoops", "");
        // Runs MakeScene as a static method without parameters. With null as the last argument,
        // Mono does not hand an exception back to this code.
        MonoObject* body =
            mono_runtime_invoke(mono_class_get_method_from_name(loops, "MakeScene", 0), nullptr, nullptr, nullptr);
        return Scene{body, loops};
    }();
    return scene;
}

void BM_ManagedRaycast(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "Raycast", kCallsPerLoop);
}
void BM_ManagedRaycastEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "RaycastEmpty", kCallsPerLoop);
}
void BM_NativeRaycast(benchmark::State& state)
{
    // Called only for its effect: the wall must exist before the native rays are cast, even when
    // this benchmark is the only one selected.
    BenchScene();
    // The ray starts at the origin and points along +z, with a reach of 100. The final argument of
    // the query, -1, has every bit set.
    const Ray ray(Vector3f(0, 0, 0), Vector3f(0, 0, 1));
    RaycastHit hit;
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            benchmark::DoNotOptimize(Raycast(ray, 100.0f, hit, -1));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_RigidbodyVelocity(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "ReadVelocity", kCallsPerLoop, {BenchScene().body});
}
void BM_RigidbodyVelocityEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "ReadEmptyVelocity", kCallsPerLoop, {BenchScene().body});
}
} // namespace

BENCHMARK(BM_ManagedRaycast);
BENCHMARK(BM_ManagedRaycastEmpty);
BENCHMARK(BM_NativeRaycast);
BENCHMARK(BM_RigidbodyVelocity);
BENCHMARK(BM_RigidbodyVelocityEmpty);

// The raycast is paired with the native query, the velocity read with its empty call.
// BM_ManagedRaycastEmpty is in no pair and is read on its own.
const bool kRaycastRatioRegistered = RegisterBenchRatio("BM_ManagedRaycast", "BM_NativeRaycast");
const bool kVelocityRatioRegistered = RegisterBenchRatio("BM_RigidbodyVelocity", "BM_RigidbodyVelocityEmpty");

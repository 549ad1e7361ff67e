/*
 * Times two camera and light operations called from C#: converting a world point to screen space
 * and reading a light's intensity. The conversion has both an empty internal call and a direct
 * native call to compare with, the intensity read only an empty call. BenchScene has the script
 * class create the camera and the light once, and the benchmarks share their wrappers.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Camera/Camera.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;

// The baselines: internal calls of the same shapes that do nothing.
Vector3f EmptyConversion(MonoObject*, const Vector3f* position)
{
    // Hands the input back, so the baseline still reads a vector through a pointer and returns one
    // by value, as a conversion does.
    return *position;
}

float EmptyRead(MonoObject*)
{
    return 0.0f;
}

struct Scene
{
    MonoObject* camera;
    MonoObject* light;
    MonoClass* loops;
};

// The camera and the light, made once from C#; their wrappers are kept by them.
const Scene& BenchScene()
{
    static const Scene scene = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall<&EmptyConversion>("RenderingLoops::EmptyConversion");
        RegisterInternalCall<&EmptyRead>("RenderingLoops::EmptyRead");
        MonoClass* loops = manager.FindClassInAssemblies("RenderingLoops", "");
        // Invokes a factory method by name. The null target and the parameter count of 0 mean that
        // it must be static and take nothing.
        auto make = [loops](const char* name) {
            return mono_runtime_invoke(mono_class_get_method_from_name(loops, name, 0), nullptr, nullptr, nullptr);
        };
        // A braced list is evaluated from left to right, so the camera is made before the light.
        return Scene{make("MakeCamera"), make("MakeLight"), loops};
    }();
    return scene;
}

void BM_ManagedWorldToScreenPoint(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "WorldToScreenPoint", kCallsPerLoop, {BenchScene().camera});
}
void BM_WorldToScreenPointEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "WorldToScreenPointEmpty", kCallsPerLoop, {BenchScene().camera});
}
void BM_NativeWorldToScreenPoint(benchmark::State& state)
{
    // The native pointer is taken from the wrapper once, outside the timed loop. The cast is
    // unchecked and relies on MakeCamera returning a camera's wrapper.
    Camera& camera = *static_cast<Camera*>(GetWrapperCachedPointer(BenchScene().camera));
    const Vector3f point(1, 2, 10);
    for (auto _ : state)
    {
        float sum = 0.0f;
        // Adding up z makes each result count, so one DoNotOptimize after the inner loop is enough
        // to keep the calls.
        for (int i = 0; i < kCallsPerLoop; ++i)
            sum += camera.WorldToScreenPoint(point).z;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
void BM_LightIntensity(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "ReadIntensity", kCallsPerLoop, {BenchScene().light});
}
void BM_LightIntensityEmpty(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchScene().loops, "ReadIntensityEmpty", kCallsPerLoop, {BenchScene().light});
}
} // namespace

BENCHMARK(BM_ManagedWorldToScreenPoint);
BENCHMARK(BM_WorldToScreenPointEmpty);
BENCHMARK(BM_NativeWorldToScreenPoint);
BENCHMARK(BM_LightIntensity);
BENCHMARK(BM_LightIntensityEmpty);

const bool kWorldToScreenRatioRegistered =
    RegisterBenchRatio("BM_ManagedWorldToScreenPoint", "BM_NativeWorldToScreenPoint");
const bool kWorldToScreenEmptyRatioRegistered =
    RegisterBenchRatio("BM_WorldToScreenPointEmpty", "BM_NativeWorldToScreenPoint");
const bool kIntensityRatioRegistered = RegisterBenchRatio("BM_LightIntensity", "BM_LightIntensityEmpty");

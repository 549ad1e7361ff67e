/*
 * Compares sending immediate-mode vertices from C# as vectors with sending them as separate
 * floats. Both loops run on one graphics device, set up on first use, and send the same number of
 * vertices, so the argument form is what differs.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "Classes/GLSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kVerticesPerPrimitive = 3000;

// The ES 2.0 device on Mesa's surfaceless platform, for both loops.
MonoClass* ImmediateLoops()
{
    static MonoClass* const loops = [] {
        MonoManager& manager = StartedMonoManager();
        // The surface device goes in first, because the graphics device is initialised on top of
        // it.
        InstallGLSurfaceDevice(16, 16);
        InitializeGfxDevice();
        // Before the engine's statics go: the device still reaches them.
        std::atexit([] { DestroyGfxDevice(); });
        // Looked up last, so a caller that has the class also has a working device.
        return manager.FindClassInAssemblies("ImmediateVertexLoops", "");
    }();
    return loops;
}

void BM_GLVertexByVector(benchmark::State& state)
{
    RunManagedCountLoop(state, ImmediateLoops(), "ByVector", kVerticesPerPrimitive);
}
void BM_GLVertex3(benchmark::State& state)
{
    RunManagedCountLoop(state, ImmediateLoops(), "ByFloats", kVerticesPerPrimitive);
}
} // namespace

BENCHMARK(BM_GLVertexByVector);
BENCHMARK(BM_GLVertex3);

const bool kVertexByVectorRatioRegistered = RegisterBenchRatio("BM_GLVertexByVector", "BM_GLVertex3");

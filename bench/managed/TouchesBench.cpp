#include <benchmark/benchmark.h>

#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kReadsPerLoop = 100000;

// Five fingers held still: both loops read the same records.
int FiveTouches()
{
    return 5;
}

// The index doubles as the touch id, so the five records differ only in that field.
ScriptTouch StillTouch(int index)
{
    ScriptTouch touch;
    touch.touchId = index;
    touch.phase = 2;
    return touch;
}

MonoClass* TouchLoops()
{
    // Calls are registered once, after the runtime has started and before either loop is run.
    static MonoClass* const loops = [] {
        MonoManager& manager = StartedMonoManager();
        RegisterInternalCall("MirunEngine.iPhoneInput::get_touchCount", reinterpret_cast<const void*>(&FiveTouches));
        // One function serves both names, so the native cost per touch is the same whichever
        // binding a loop uses.
        for (const char* name : {"MirunEngine.iPhoneInput::GetTouch", "TouchLoops::GetTouch"})
            RegisterInternalCall(name, reinterpret_cast<const void*>(&StillTouch));
        return manager.FindClassInAssemblies("TouchLoops", "");
    }();
    return loops;
}

void BM_TouchesProperty(benchmark::State& state)
{
    RunManagedCountLoop(state, TouchLoops(), "TouchesProperty", kReadsPerLoop);
}

void BM_TouchesDirectCalls(benchmark::State& state)
{
    RunManagedCountLoop(state, TouchLoops(), "DirectCalls", kReadsPerLoop);
}
} // namespace

BENCHMARK(BM_TouchesProperty);
BENCHMARK(BM_TouchesDirectCalls);

const bool kTouchesRatioRegistered = RegisterBenchRatio("BM_TouchesProperty", "BM_TouchesDirectCalls");

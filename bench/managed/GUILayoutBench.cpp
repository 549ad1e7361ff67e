/*
 * Times a managed layout of a whole frame against a flat set of layout passes. Both loops come
 * from one class, whose layout event is entered once on a screen of fixed size before either is
 * timed.
 */
#include <benchmark/benchmark.h>

#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kFrames = 100;

// The layout event's tree, collected once on a 320 x 480 screen.
MonoClass* LayoutLoops()
{
    static MonoClass* const loops = [] {
        MonoClass* found = StartedMonoManager().FindClassInAssemblies("LayoutLoops", "");
        // A screen manager that is already installed is kept, and only its size is changed.
        if (GetScreenManager() == nullptr)
            InstallScreenManager(new ScreenManager);
        // The size is set before EnterLayoutEvent, because the tree is collected for this screen.
        GetScreenManager()->SetScreenSize(320, 480);
        // Passed by address, as Mono expects for an int argument.
        int instanceID = 1;
        void* arguments[] = {&instanceID};
        mono_runtime_invoke(mono_class_get_method_from_name(found, "EnterLayoutEvent", 1), nullptr, arguments, nullptr);
        return found;
    }();
    return loops;
}

// Per item: one layout of the whole frame.
void BM_LayoutFrame(benchmark::State& state)
{
    RunManagedCountLoop(state, LayoutLoops(), "LayoutFrames", kFrames);
}

void BM_FlatLayoutPasses(benchmark::State& state)
{
    RunManagedCountLoop(state, LayoutLoops(), "FlatFrames", kFrames);
}
} // namespace

BENCHMARK(BM_LayoutFrame);
BENCHMARK(BM_FlatLayoutPasses);

const bool kLayoutRatioRegistered = RegisterBenchRatio("BM_LayoutFrame", "BM_FlatLayoutPasses");

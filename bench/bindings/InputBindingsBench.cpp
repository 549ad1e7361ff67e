// Key and axis reads from C# against the input manager called natively with
// the same key and name, in the same run; each managed loop also against an
// empty internal call of the same shape, for the call's own cost.
#include <benchmark/benchmark.h>

#include <string>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;
// The ASCII code of the space character, used as the key number both when setting the state and
// when reading it.
constexpr int kSpace = 32;

// A constant answer leaves just the cost of crossing from C# to native code and back.
bool EmptyKey(int)
{
    return false;
}

float EmptyAxis(MonoString*)
{
    return 0.0f;
}

// Space held, so both sides find the key's bit set; the default axes.
InputManager& HeldSpace()
{
    // Held by pointer, so nothing destroys the manager when the program's statics go.
    static InputManager* input = [] {
        StartedMonoManager();
        // The object gets its instance ID before it is published as the global manager, so nobody
        // can find it half made.
        auto* made = static_cast<InputManager*>(CreateObjectOfClass<InputManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(made);
        // C# calls carry no manager pointer, so they depend on this slot; the native loops use the
        // returned reference to the same object.
        SetGlobalManager(kInputManagerSlot, made);
        made->SetKeyState(kSpace, true);
        return made;
    }();
    return *input;
}

MonoClass* Loops()
{
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        // The managed benchmarks call only Loops(), so the manager has to be put in place from
        // here or they would run without it.
        HeldSpace();
        RegisterInternalCall<&EmptyKey>("InputLoops::EmptyKey");
        RegisterInternalCall<&EmptyAxis>("InputLoops::EmptyAxis");
        return manager.FindClassInAssemblies("InputLoops", "");
    }();
    return loops;
}

void BM_ManagedGetKey(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadKey", kCallsPerLoop);
}
void BM_EmptyGetKey(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadEmptyKey", kCallsPerLoop);
}
void BM_NativeIsKeyHeld(benchmark::State& state)
{
    // Fetched before timing starts, which keeps the static's initialisation check out of the
    // measured loop.
    const InputManager& input = HeldSpace();
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            benchmark::DoNotOptimize(input.IsKeyHeld(kSpace));
    }
    // Counts 1000 reads per iteration, as RunManagedCountLoop does, so the rates are per call on
    // both sides.
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_ManagedGetAxis(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadAxis", kCallsPerLoop);
}
void BM_EmptyGetAxis(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "ReadEmptyAxis", kCallsPerLoop);
}
void BM_NativeGetAxis(benchmark::State& state)
{
    const InputManager& input = HeldSpace();
    // Built once outside the loop, so the native time covers the axis lookup but not making the
    // string.
    const std::string name = "Horizontal";
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            benchmark::DoNotOptimize(input.GetAxis(name));
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedGetKey);
BENCHMARK(BM_EmptyGetKey);
BENCHMARK(BM_NativeIsKeyHeld);
BENCHMARK(BM_ManagedGetAxis);
BENCHMARK(BM_EmptyGetAxis);
BENCHMARK(BM_NativeGetAxis);

// Two ratios share each native loop: one for the real call and one for the empty call, so the
// difference between them is the work beyond the crossing.
const bool kGetKeyRatioRegistered = RegisterBenchRatio("BM_ManagedGetKey", "BM_NativeIsKeyHeld");
const bool kEmptyKeyRatioRegistered = RegisterBenchRatio("BM_EmptyGetKey", "BM_NativeIsKeyHeld");
const bool kGetAxisRatioRegistered = RegisterBenchRatio("BM_ManagedGetAxis", "BM_NativeGetAxis");
const bool kEmptyAxisRatioRegistered = RegisterBenchRatio("BM_EmptyGetAxis", "BM_NativeGetAxis");

/*
 * Measures managed GUI event and control ID work against cheaper routes to the same results.
 * BenchLoops starts Mono once, registers the native functions the direct loops call, and builds
 * one managed IDList around a native record. The control ID benchmarks share that record, through
 * the managed list on one side and through its bare address on the other. Each ratio pairs two
 * loops given the same count, so their times compare directly.
 */
#include <benchmark/benchmark.h>

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kTypeReads = 1000000;
constexpr int kControls = 10000;
// A tenth of the ordinary control count; the direct key-down loop uses it too, so the pair stays
// comparable.
constexpr int kKeyDownControls = 1000;

// The baseline's way to the native ID list: the engine's calls themselves,
// without the binding's check for a destroyed list.
void ResetList(void* list)
{
    // The pointer is the record address that DirectControlIDs passes through the managed loop, so
    // it must point to an IDListState.
    static_cast<IDListState*>(list)->index = 0;
}

int NextFromHints(void* list, int hint)
{
    return IDList::CalculateNextFromHintList(*static_cast<IDListState*>(list), hint);
}

// Here list and record are two ways to the same native state: the managed wrapper and the address
// stored inside it.
struct Loops
{
    MonoClass* loops;
    MonoObject* list;
    void* record;
};

// A managed IDList over a native list of the bench's own, made as the host
// makes its lists: constructed, then the record written to the first field.
const Loops& BenchLoops()
{
    // Static because the managed list keeps only its raw address, which must stay valid as long as
    // the list is used.
    static IDListState record;
    static const Loops loops = [] {
        MonoManager& manager = StartedMonoManager();
        // Registered before any loop runs, since Mono looks up an internal call's native function
        // when the managed method is first used.
        RegisterInternalCall("GUILoops::ResetIdx", reinterpret_cast<const void*>(&ResetList));
        RegisterInternalCall("GUILoops::CalculateNextFromHintList", reinterpret_cast<const void*>(&NextFromHints));
        MonoClass* idList = manager.GetEngineClass("IDList");
        MonoObject* list = mono_object_new(mono_domain_get(), idList);
        // mono_object_new only allocates, so the constructor has to be run separately.
        mono_runtime_object_init(list);
        void* address = &record;
        // A null iterator makes mono_class_get_fields return the first field. The value is passed
        // by address, so &address stores the record's pointer in that field.
        void* iterator = nullptr;
        mono_field_set_value(list, mono_class_get_fields(idList, &iterator), &address);
        mono_gchandle_new(list, true);
        return Loops{manager.FindClassInAssemblies("GUILoops", ""), list, address};
    }();
    return loops;
}

// The clip stack exists only for this loop, so the other loops keep running
// without one.
void BM_EventFilteredType(benchmark::State& state)
{
    // The benchmark library may enter this function several times while it settles on an iteration
    // count, so every entry makes and removes its own clip state.
    InitGUIClip();
    GetGUIClipState().SetEnabled(true);
    RunManagedCountLoop(state, BenchLoops().loops, "FilteredTypes", kTypeReads);
    CleanupGUIClip();
}

void BM_EventStoredType(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "StoredTypes", kTypeReads);
}

void BM_NewControlIDs(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "ControlIDs", kControls, {BenchLoops().list});
}

void BM_KeyDownControlIDs(benchmark::State& state)
{
    RunManagedCountLoop(state, BenchLoops().loops, "KeyDownControlIDs", kKeyDownControls, {BenchLoops().list});
}

// Invokes the managed loop by hand because its first argument is a raw pointer passed by address,
// not a managed object like those the other loops take.
void DirectControlIDs(benchmark::State& state, int count)
{
    const Loops& loops = BenchLoops();
    void* record = loops.record;
    void* arguments[] = {&record, &count};
    MonoMethod* method = mono_class_get_method_from_name(loops.loops, "DirectControlIDs", 2);
    for (auto _ : state)
        benchmark::DoNotOptimize(mono_runtime_invoke(method, nullptr, arguments, nullptr));
    // Counts controls, not invokes: 50 iterations of 10,000 controls make 500,000 items.
    state.SetItemsProcessed(state.iterations() * count);
}

void BM_DirectControlIDs(benchmark::State& state)
{
    DirectControlIDs(state, kControls);
}

void BM_DirectKeyDownControlIDs(benchmark::State& state)
{
    DirectControlIDs(state, kKeyDownControls);
}
constexpr int kButtonPasses = 100;

void EnterPaintPass()
{
    // Both button benchmarks call this, and the static makes whichever runs first enter the pass
    // for both.
    static const bool entered = [] {
        void* arguments[] = {BenchLoops().list};
        mono_runtime_invoke(mono_class_get_method_from_name(BenchLoops().loops, "EnterPaintPass", 1), nullptr, arguments, nullptr);
        return true;
    }();
    (void)entered;
}

// Per item: one paint pass of 100 buttons.
void BM_PushButtonPaintPass(benchmark::State& state)
{
    EnterPaintPass();
    RunManagedCountLoop(state, BenchLoops().loops, "PushButtons", kButtonPasses, {BenchLoops().list});
}

void BM_DirectButtonDraws(benchmark::State& state)
{
    EnterPaintPass();
    RunManagedCountLoop(state, BenchLoops().loops, "DirectButtonDraws", kButtonPasses, {BenchLoops().list});
}
} // namespace

BENCHMARK(BM_EventFilteredType);
BENCHMARK(BM_EventStoredType);
BENCHMARK(BM_NewControlIDs);
BENCHMARK(BM_DirectControlIDs);
BENCHMARK(BM_KeyDownControlIDs);
BENCHMARK(BM_DirectKeyDownControlIDs);
BENCHMARK(BM_PushButtonPaintPass);
BENCHMARK(BM_DirectButtonDraws);

// Each pair names the engine's route first and the direct one second.
const bool kEventTypeRatioRegistered = RegisterBenchRatio("BM_EventFilteredType", "BM_EventStoredType");
const bool kControlIDRatioRegistered = RegisterBenchRatio("BM_NewControlIDs", "BM_DirectControlIDs");
const bool kKeyDownRatioRegistered = RegisterBenchRatio("BM_KeyDownControlIDs", "BM_DirectKeyDownControlIDs");
const bool kPushButtonRatioRegistered = RegisterBenchRatio("BM_PushButtonPaintPass", "BM_DirectButtonDraws");

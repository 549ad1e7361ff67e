#include <benchmark/benchmark.h>

#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/IDList.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kPasses = 10;

// A managed IDList over a native list of the bench's own, made as the host
// makes its lists: constructed, then the record written to the first field.
MonoObject* NewIDList(IDListState& record)
{
    MonoClass* idList = StartedMonoManager().GetEngineClass("IDList");
    MonoObject* list = mono_object_new(mono_domain_get(), idList);
    mono_runtime_object_init(list);
    void* address = &record;
    void* iterator = nullptr;
    mono_field_set_value(list, mono_class_get_fields(idList, &iterator), &address);
    mono_gchandle_new(list, true);
    return list;
}

// Both layout trees, collected once.
MonoClass* ScrollViewLoops()
{
    static IDListState scrolled;
    static IDListState plain;
    static MonoClass* const loops = [] {
        MonoClass* found = StartedMonoManager().FindClassInAssemblies("ScrollViewLoops", "");
        if (GetGUIClipStatePtr() == nullptr)
            InitGUIClip();
        if (GetScreenManager() == nullptr)
            InstallScreenManager(new ScreenManager);
        GetScreenManager()->SetScreenSize(320, 4000);
        void* arguments[] = {NewIDList(scrolled), NewIDList(plain)};
        mono_runtime_invoke(mono_class_get_method_from_name(found, "Enter", 2), nullptr, arguments, nullptr);
        return found;
    }();
    return loops;
}

// Per item: one paint pass of the 100 buttons.
void BM_ScrollViewButtonsPaintPass(benchmark::State& state)
{
    RunManagedCountLoop(state, ScrollViewLoops(), "ScrolledPaintPasses", kPasses);
}

void BM_ColumnButtonsPaintPass(benchmark::State& state)
{
    RunManagedCountLoop(state, ScrollViewLoops(), "PlainPaintPasses", kPasses);
}
} // namespace

BENCHMARK(BM_ScrollViewButtonsPaintPass);
BENCHMARK(BM_ColumnButtonsPaintPass);

const bool kScrollViewRatioRegistered = RegisterBenchRatio("BM_ScrollViewButtonsPaintPass", "BM_ColumnButtonsPaintPass");

/*
 * Times a managed pointer dispatch pass against making its queries directly. The first use builds
 * the managers, places the pointer, has C# make the scene and then checks that the expected hits
 * are found. Both benchmarks share that scene, so they look at the same objects.
 */
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstdio>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/RenderLayers/GUIElementRegistry.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Dynamics/PhysicsManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kPassesPerLoop = 1000;

// The slot must be the one belonging to Manager, since the table receives only a base Object
// pointer. The object is never freed here.
template <class Manager>
Manager& MakeManager(int slot)
{
    Object* made = CreateObjectOfClass<Manager>(kMemBaseObject, kCreateObjectDefault);
    Object::AllocateInstanceID(made);
    SetGlobalManager(slot, made);
    return *static_cast<Manager*>(made);
}

// The scene in a 100 x 100 window, the pointer at its centre, over the
// element and the box.
MonoClass* Loops()
{
    static MonoClass* const loops = [] {
        MonoManager& manager = StartedMonoManager();
        // The managers are in place before MakeScene runs, so the scene's objects are created with
        // them available.
        MakeManager<RenderManager>(kRenderManagerSlot).SetWindowRect(Rectf(0.0f, 0.0f, 100.0f, 100.0f));
        MakeManager<PhysicsManager>(kPhysicsManagerSlot);
        // Half of the 100 x 100 window on each axis.
        MakeManager<InputManager>(kInputManagerSlot).SetMousePosition(Vector2f(50.0f, 50.0f));
        MonoClass* found = manager.FindClassInAssemblies("PointerDispatchLoops", "");
        mono_runtime_invoke(mono_class_get_method_from_name(found, "MakeScene", 0), nullptr, nullptr, nullptr);
        // What the layer's next draw would take in.
        GUIElementRegistry::Get()->ApplyPendingChanges();
        // Run after the pending GUI elements are applied; before that, the element might not yet
        // be found.
        MonoObject* both =
            mono_runtime_invoke(mono_class_get_method_from_name(found, "BothFindTheirHits", 0), nullptr, nullptr, nullptr);
        // The result is a boxed boolean. Null or false ends the process, because a pass that
        // misses its targets would do less work and give a misleading ratio.
        if (both == nullptr || !*static_cast<MonoBoolean*>(mono_object_unbox(both)))
        {
            std::fputs("the pointer scene hits less than the element and the box through both cameras\n", stderr);
            std::abort();
        }
        return found;
    }();
    return loops;
}

void BM_PointerDispatchPass(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "Pass", kPassesPerLoop);
}

void BM_PointerDispatchQueriesDirect(benchmark::State& state)
{
    RunManagedCountLoop(state, Loops(), "Direct", kPassesPerLoop);
}
} // namespace

BENCHMARK(BM_PointerDispatchPass);
BENCHMARK(BM_PointerDispatchQueriesDirect);

const bool kPointerDispatchRatioRegistered =
    RegisterBenchRatio("BM_PointerDispatchPass", "BM_PointerDispatchQueriesDirect");

/*
 * Times two loops of the managed class TerrainCullLoops, "Cull" and "HandleCalls", and registers
 * the ratio between them. The renderer handles' internal calls are bound to empty native
 * functions, so the loops measure managed code and its calls into native code, not terrain
 * drawing. CullLoops prepares the world once, on first use: runtime, call table, terrain asset,
 * render manager and camera, and then the managed Setup, which receives the asset. Both benchmarks
 * share that state, so they can run in either order.
 */
#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoComponentScriptingHooks.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Terrain/TerrainData.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
// Both loops get the same count, without which their ratio would compare different amounts of
// work.
constexpr int kCulls = 20;

// The managed wrapper of the one terrain asset: written once in CullLoops and handed out by
// LiveAsset.
MonoObject* g_TerrainData = nullptr;

// The handles' native sides, doing nothing in both loops.
template <class... Arguments>
void Nothing(Arguments...)
{
}

// Ignores the receiver, so every renderer handle reports the same asset.
MonoObject* LiveAsset(MonoObject*)
{
    return g_TerrainData;
}

// The type list has to spell out the native signature by hand: the cast to const void* erases it,
// and the compiler cannot check it against the managed declaration.
template <class... Arguments>
void Quiet(const char* name)
{
    RegisterInternalCall(name, reinterpret_cast<const void*>(&Nothing<Arguments...>));
}

// Runs before Setup is invoked, so the loops' first managed code already finds the empty functions
// in place.
void QuietHandles()
{
    using O = MonoObject*;
    Quiet<O, int, O, void*, int>("MirunEngine.TerrainRenderer::INTERNAL_CALL_TerrainRenderer");
    Quiet<O>("MirunEngine.TerrainRenderer::Dispose");
    Quiet<O>("MirunEngine.TerrainRenderer::ReloadPrecomputedError");
    Quiet<O>("MirunEngine.TerrainRenderer::ReloadBounds");
    Quiet<O>("MirunEngine.TerrainRenderer::ReloadAll");
    Quiet<O, O, int, float, float, int>("MirunEngine.TerrainRenderer::Internal_RenderStep1");
    Quiet<O>("MirunEngine.TerrainRenderer::RenderStep2");
    Quiet<O, O, int, MonoBoolean>("MirunEngine.TerrainRenderer::RenderStep3");
    Quiet<O, O, O, O, O>("MirunEngine.TerrainRenderer::SetNeighbors");
    Quiet<O, int>("MirunEngine.TerrainRenderer::SetLightmapSize");
    // This call has a result the managed side reads, so it cannot be bound to Nothing, which
    // returns void.
    RegisterInternalCall("MirunEngine.TerrainRenderer::get_terrainData", reinterpret_cast<const void*>(&LiveAsset));
    Quiet<O, O, void*, int>("MirunEngine.DetailRenderer::INTERNAL_CALL_DetailRenderer");
    Quiet<O>("MirunEngine.DetailRenderer::Dispose");
    Quiet<O, O, float, int, float>("MirunEngine.DetailRenderer::Render");
    Quiet<O>("MirunEngine.DetailRenderer::ReloadAllDetails");
    Quiet<O, O, void*, int>("MirunEngine.TreeRenderer::INTERNAL_CALL_TreeRenderer");
    Quiet<O>("MirunEngine.TreeRenderer::Cleanup");
    Quiet<O>("MirunEngine.TreeRenderer::ReloadTrees");
    Quiet<O, void*>("MirunEngine.TreeRenderer::Render");
}

// Sixteen terrains with their sets made for the current camera.
MonoClass* CullLoops()
{
    // The static's initializer runs once per process. A failed Setup is remembered as null and is
    // not tried again.
    static MonoClass* loops = [] {
        MonoManager& manager = StartedMonoManager();
        QuietHandles();
        InstallMonoComponentScriptingHooks();
        InstallMonoRuntimeAccess();
        auto* data = static_cast<TerrainData*>(CreateObjectOfClass<TerrainData>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(data);
        data->Reset();
        // Its base map, which needs a device, is never made: the cull's
        // check of it stays a real, cheap call.
        data->GetSplatDatabase().SetBasemapDirty(false);
        g_TerrainData = WrapNativeObject(data);
        // A non-zero second argument pins the object, so the raw pointer in g_TerrainData stays
        // valid across collections. The handle is not kept, which makes the wrapper live until the
        // process ends.
        mono_gchandle_new(g_TerrainData, 1);

        auto* renderManager =
            static_cast<RenderManager*>(CreateObjectOfClass<RenderManager>(kMemBaseObject, kCreateObjectDefault));
        Object::AllocateInstanceID(renderManager);
        SetGlobalManager(kRenderManagerSlot, renderManager);
        GameObject& holder = CreateGameObject("Camera", {"Transform", "Camera"});
        renderManager->SetCurrentCamera(holder.QueryComponent<Camera>());

        MonoClass* found = manager.FindClassInAssemblies("TerrainCullLoops", "");
        // For a reference type mono_runtime_invoke takes the object pointer itself as the array
        // element, not the address of a variable holding it.
        void* arguments[] = {g_TerrainData};
        MonoObject* exception = nullptr;
        // Setup is called with a null instance, so it must be static. What it throws comes back
        // through the last argument instead of unwinding through native code.
        mono_runtime_invoke(mono_class_get_method_from_name(found, "Setup", 1), nullptr, arguments, &exception);
        return exception == nullptr ? found : nullptr;
    }();
    return loops;
}

void BM_CullAllTerrains(benchmark::State& state)
{
    RunManagedCountLoop(state, CullLoops(), "Cull", kCulls);
}

void BM_CullHandleCallsByHand(benchmark::State& state)
{
    RunManagedCountLoop(state, CullLoops(), "HandleCalls", kCulls);
}

// The constant exists for its initializer, which registers the pair before main runs.
const bool kRatios = RegisterBenchRatio("BM_CullAllTerrains", "BM_CullHandleCallsByHand");
} // namespace

BENCHMARK(BM_CullAllTerrains);
BENCHMARK(BM_CullHandleCallsByHand);

/*
 * Times two crossings between native and managed code, each against the plain Mono call nearest to
 * it: turning managed strings into std::string, and getting the managed wrapper of a native
 * object. PinnedNames and WrappedObjects build their inputs once, on first use, and start Mono
 * before doing so. The benchmarks fetch these lists before their timed loops, so both sides of a
 * ratio work on the same strings or objects.
 */
#include <cstdint>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kNameCount = 64;
constexpr int kObjectCount = 256;

// 32-character ASCII names, pinned so their addresses stay valid between runs.
const std::vector<MonoString*>& PinnedNames()
{
    static const std::vector<MonoString*> names = [] {
        StartedMonoManager();
        std::vector<MonoString*> made;
        for (int i = 0; i < kNameCount; ++i)
        {
            // The prefix has 23 characters and the number 9, from 100000000 to 100000063, which
            // makes exactly 32. The resize then changes nothing, but it holds the length at 32 if
            // the prefix is edited.
            std::string name = "GameObject_name_number_" + std::to_string(100000000 + i);
            name.resize(32, '_');
            MonoString* managed = mono_string_new_wrapper(name.c_str());
            // The 1 asks for a pinned handle. The handle is never freed, so the collector neither
            // moves nor frees the string while the vector holds its bare pointer.
            mono_gchandle_new(reinterpret_cast<MonoObject*>(managed), 1);
            made.push_back(managed);
        }
        return made;
    }();
    return names;
}

// Transforms that already have their wrappers.
const std::vector<Object*>& WrappedObjects()
{
    static const std::vector<Object*> objects = [] {
        StartedMonoManager();
        std::vector<Object*> made;
        for (int i = 0; i < kObjectCount; ++i)
        {
            Object* object = Object::Produce(StringToClassID("Transform"), 0, kMemBaseObject, kCreateObjectDefault);
            Object::AllocateInstanceID(object);
            // Wrapping each object here leaves the timed loop to measure repeated calls, not the
            // making of wrappers.
            WrapNativeObject(object);
            made.push_back(object);
        }
        return made;
    }();
    return objects;
}

void BM_ManagedStringToStdString(benchmark::State& state)
{
    const std::vector<MonoString*>& names = PinnedNames();
    for (auto _ : state)
    {
        for (MonoString* name : names)
            benchmark::DoNotOptimize(ManagedStringToStdString(name));
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}

void BM_MonoStringToUtf8(benchmark::State& state)
{
    const std::vector<MonoString*>& names = PinnedNames();
    for (auto _ : state)
    {
        for (MonoString* name : names)
        {
            char* utf8 = mono_string_to_utf8(name);
            // The copy into a std::string gives this side the same kind of result as
            // ManagedStringToStdString. The buffer belongs to the caller and goes back through
            // mono_free.
            benchmark::DoNotOptimize(std::string(utf8));
            mono_free(utf8);
        }
    }
    state.SetItemsProcessed(state.iterations() * kNameCount);
}

void BM_WrapNativeObjectCached(benchmark::State& state)
{
    const std::vector<Object*>& objects = WrappedObjects();
    for (auto _ : state)
    {
        for (Object* object : objects)
            benchmark::DoNotOptimize(WrapNativeObject(object));
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}

void BM_GCHandleGetTarget(benchmark::State& state)
{
    const std::vector<Object*>& objects = WrappedObjects();
    for (auto _ : state)
    {
        for (Object* object : objects)
            benchmark::DoNotOptimize(mono_gchandle_get_target(object->GetScriptingHandle()));
    }
    state.SetItemsProcessed(state.iterations() * kObjectCount);
}
} // namespace

BENCHMARK(BM_ManagedStringToStdString);
BENCHMARK(BM_MonoStringToUtf8);
BENCHMARK(BM_WrapNativeObjectCached);
BENCHMARK(BM_GCHandleGetTarget);

const bool kStringRatioRegistered = RegisterBenchRatio("BM_ManagedStringToStdString", "BM_MonoStringToUtf8");
const bool kWrapRatioRegistered = RegisterBenchRatio("BM_WrapNativeObjectCached", "BM_GCHandleGetTarget");

// One block through a script audio filter whose OnAudioFilterRead returns at
// once, against mono_runtime_invoke of the same method with one preallocated
// pinned array of the block's length.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "External/audiokit/DSP.h"
#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioCustomFilter.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GameCode/ManagedRuntimeAccess.h"
#include "Runtime/Mono/MonoBehaviour.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoScript.h"
#include "bench/scripting/BenchBehaviours.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kChannels = 2;

// What both benchmarks need: the script, the DSP unit made for it, and that unit's user data,
// which the read callback takes as its filter. The pointers are borrowed.
struct ScriptFilter
{
    MonoBehaviour* behaviour = nullptr;
    audiokit::DSP unit;
    void* filter = nullptr;
    // The kit's block: its DSP buffer length.
    unsigned frames = 0;
};

// An audio manager on the offline kit and a script with an empty
// OnAudioFilterRead, made once.
ScriptFilter& EmptyScriptFilter()
{
    // Runs on the first call only, so both benchmarks use the same script and block length,
    // whichever of them comes first.
    static ScriptFilter made = [] {
        StartedMonoManager();
        // Static because the kit is handed its address, which must stay valid after this lambda
        // returns. The offline settings go in before the audio manager is made.
        static audiokit::OfflineSettings settings;
        audiokit::SetOfflineForTests(&settings);
        auto* manager = static_cast<AudioManager*>(CreateObjectOfClass<AudioManager>(kMemBaseObject,
                                                                                     kCreateObjectDefault));
        Object::AllocateInstanceID(manager);
        // The manager gets its ID and its global slot before it finishes loading, and all of that
        // precedes the request for the filter's DSP.
        SetGlobalManager(kAudioManagerSlot, manager);
        manager->FinishLoad(0);
        ScriptFilter filter;
        filter.behaviour = AddBehaviour(ScriptFor("AudioFilter"));
        filter.unit = GetManagedRuntimeAccess().GetOrCreateAudioCustomFilterDSP(*filter.behaviour);
        filter.unit.getUserData(&filter.filter);
        manager->GetSystem().getDSPBufferSize(&filter.frames, nullptr);
        return filter;
    }();
    return made;
}

void BM_ScriptFilterBlock(benchmark::State& state)
{
    ScriptFilter& script = EmptyScriptFilter();
    // Samples for both channels share one buffer, so 1024 frames would take 2048 floats. The
    // output starts as zeros, which the check after the loop depends on.
    std::vector<float> in(static_cast<std::size_t>(script.frames) * kChannels, 0.5f);
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        // Calls the filter's callback directly, with no mixer around it, so the time is that of
        // one block.
        AudioCustomFilter::ReadCallback(script.unit, script.filter, in.data(), out.data(), script.frames, kChannels,
                                        kChannels);
        benchmark::DoNotOptimize(out.data());
    }
    // An empty script leaves the samples alone, so the input's 0.5 must arrive in the output; a
    // block never written would still hold 0.
    if (out.front() != 0.5f)
        state.SkipWithError("the script did not run");
    state.counters["frames"] = script.frames;
    state.SetItemsProcessed(state.iterations());
}

void BM_MonoRuntimeInvokeFilterRead(benchmark::State& state)
{
    ScriptFilter& script = EmptyScriptFilter();
    MonoClass* single = mono_class_from_name(mono_get_corlib(), "System", "Single");
    // System.Single is the managed float; the length matches the native buffers above.
    MonoArray* array = mono_array_new(mono_domain_get(), single, static_cast<std::uintptr_t>(script.frames) * kChannels);
    // The 1 asks for a pinned handle: the array can be neither moved nor collected while the
    // arguments hold its raw address.
    const std::uint32_t pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    MonoMethod* method = script.behaviour->GetCachedMethod(kSlotOnAudioFilterRead);
    MonoObject* instance = script.behaviour->GetInstance();
    int channels = kChannels;
    // mono_runtime_invoke takes a reference argument as the object pointer itself and a value
    // argument by address, hence the array as it is and a pointer to the channel count.
    void* arguments[] = {array, &channels};
    for (auto _ : state)
    {
        // With a place to store it, a managed exception is reported here instead of being raised
        // through the native caller.
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(method, instance, arguments, &exception));
    }
    mono_gchandle_free(pin);
    state.SetItemsProcessed(state.iterations());
}

const bool kFilterPaired = RegisterBenchRatio("BM_ScriptFilterBlock", "BM_MonoRuntimeInvokeFilterRead");
} // namespace

BENCHMARK(BM_ScriptFilterBlock)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonoRuntimeInvokeFilterRead)->Unit(benchmark::kMicrosecond);

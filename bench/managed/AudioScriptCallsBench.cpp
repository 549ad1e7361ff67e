// The audio kit's two calls into scripts. A script filter's round trip for a
// 1,024-frame stereo block (attach, the pinned array, copy in,
// OnAudioFilterRead, copy out, through the scripting host's
// InvokeAudioFilterRead) against mono_runtime_invoke of the same method with
// a preallocated array; and a clip's reader invoke member with one handler
// against that handler invoked directly. Real engine assembly.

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
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/MonoRuntimeAccess.h"
#include "Runtime/Mono/MonoScript.h"
#include "bench/scripting/BenchBehaviours.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
// With kChannels this gives 2,048 floats per block, and both filter benchmarks size their data
// from the same product, so the round trip and the bare invoke handle equal amounts.
constexpr unsigned kFrames = 1024;
constexpr int kChannels = 2;
// Counted in floats, not bytes, since it goes to mono_array_new as an element count.
constexpr std::uintptr_t kReaderPiece = 4096;

// Built once and shared by both filter benchmarks, so they run the same script instance. The
// pointers are borrowed and nothing here frees them.
struct ScriptFilter
{
    MonoBehaviour* behaviour = nullptr;
    audiokit::DSP unit;
    void* filter = nullptr;
};

// An audio manager on the offline kit and the halving script's filter, made once.
ScriptFilter& HalvingScriptFilter()
{
    // The static initialiser runs on the first call only, which keeps all of this setup to a
    // single run however often the benchmark functions are entered.
    static ScriptFilter made = [] {
        StartedMonoManager();
        InstallMonoRuntimeAccess();
        // Static, so the address handed to the kit stays valid after this lambda returns. It is
        // set before the manager exists, so the manager comes up on the offline kit.
        static audiokit::OfflineSettings settings;
        audiokit::SetOfflineForTests(&settings);
        auto* manager =
            static_cast<AudioManager*>(CreateObjectOfClass<AudioManager>(kMemBaseObject, kCreateObjectDefault));
        // The manager gets its instance ID and its slot in the global table before FinishLoad
        // runs, and the filter's DSP is requested only after that.
        Object::AllocateInstanceID(manager);
        SetGlobalManager(kAudioManagerSlot, manager);
        manager->FinishLoad(0);
        ScriptFilter filter;
        filter.behaviour = AddBehaviour(ScriptFor("HalvingAudioFilter"));
        filter.unit = GetManagedRuntimeAccess().GetOrCreateAudioCustomFilterDSP(*filter.behaviour);
        // The DSP's user data is the pointer that ReadCallback takes as its second argument.
        // Reading it here keeps the lookup out of the timed loop.
        filter.unit.getUserData(&filter.filter);
        return filter;
    }();
    return made;
}

// Returns a zeroed float array held by a pinned handle, so the collector neither moves nor frees
// it while native code keeps the raw pointer. The caller owns the handle and must pass *pin to
// mono_gchandle_free.
MonoArray* PinnedFloats(std::uintptr_t length, std::uint32_t* pin)
{
    MonoArray* array = mono_array_new(mono_domain_get(), mono_get_single_class(), length);
    *pin = mono_gchandle_new(reinterpret_cast<MonoObject*>(array), 1);
    return array;
}

void BM_ScriptFilterRoundTrip(benchmark::State& state)
{
    ScriptFilter& script = HalvingScriptFilter();
    // The output starts at zero and the input at 0.5, so a front sample of 0.25 can only come from
    // one halving: 0.5 / 2 = 0.25. An untouched output would still read 0.
    std::vector<float> in(kFrames * kChannels, 0.5f);
    std::vector<float> out(in.size());
    for (auto _ : state)
    {
        // Input and output are separate buffers, so each pass starts again from 0.5 instead of
        // halving the previous result to 0.125.
        AudioCustomFilter::ReadCallback(script.unit, script.filter, in.data(), out.data(), kFrames, kChannels,
                                        kChannels);
        benchmark::DoNotOptimize(out.data());
    }
    if (out.front() != 0.25f)
        state.SkipWithError("the script did not run");
    state.SetItemsProcessed(state.iterations());
}

void BM_ScriptFilterMonoInvoke(benchmark::State& state)
{
    ScriptFilter& script = HalvingScriptFilter();
    std::uint32_t pin = 0;
    MonoArray* array = PinnedFloats(kFrames * kChannels, &pin);
    // Method and instance are fetched before the loop, which leaves only the invoke itself to be
    // timed.
    MonoMethod* method = script.behaviour->GetCachedMethod(kSlotOnAudioFilterRead);
    MonoObject* instance = script.behaviour->GetInstance();
    int channels = kChannels;
    // mono_runtime_invoke takes a reference argument as the object pointer itself and a value
    // argument by address, hence array beside &channels.
    void* arguments[] = {array, &channels};
    for (auto _ : state)
    {
        // With a place to store it, a managed exception is handed back here instead of propagating
        // out of the invoke.
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(method, instance, arguments, &exception));
    }
    mono_gchandle_free(pin);
    state.SetItemsProcessed(state.iterations());
}

// The clip is the target for invoke only; handler runs without one.
struct ClipReader
{
    MonoObject* clip = nullptr;
    MonoMethod* invoke = nullptr;
    MonoMethod* handler = nullptr;
};

ClipReader& ClipWithOneReader()
{
    static ClipReader made = [] {
        MonoClass* calls = StartedMonoManager().FindClassInAssemblies("ClipReaderCalls", "");
        ClipReader reader;
        // A null target fits because the maker is static, and its result is the new clip.
        reader.clip = mono_runtime_invoke(mono_class_get_method_from_name(calls, "ClipWithOneReader", 0), nullptr,
                                          nullptr, nullptr);
        // This handle is never released, so the raw clip pointer in the static record stays valid
        // for the rest of the process.
        mono_gchandle_new(reader.clip, 1);
        // Looked up on the clip's own class, whereas the handler below belongs to the script class
        // that made the clip. The final 1 is the parameter count.
        reader.invoke =
            mono_class_get_method_from_name(mono_object_get_class(reader.clip), "InvokePCMReaderCallback_Internal", 1);
        reader.handler = mono_class_get_method_from_name(calls, "Fill", 1);
        return reader;
    }();
    return made;
}

// One piece of the largest size the engine hands a reader.
void RunReader(benchmark::State& state, MonoMethod* method, MonoObject* target)
{
    std::uint32_t pin = 0;
    MonoArray* array = PinnedFloats(kReaderPiece, &pin);
    void* arguments[] = {array};
    for (auto _ : state)
    {
        MonoObject* exception = nullptr;
        benchmark::DoNotOptimize(mono_runtime_invoke(method, target, arguments, &exception));
    }
    // The array began as zeros, so 0.25 in its first element shows that the reader wrote to it.
    // The check comes before the pin is released, while the array is still held.
    if (mono_array_get(array, float, 0) != 0.25f)
        state.SkipWithError("the reader did not run");
    mono_gchandle_free(pin);
    state.SetItemsProcessed(state.iterations());
}

void BM_ClipReaderInvoke(benchmark::State& state)
{
    StartedMonoManager();
    ClipReader& reader = ClipWithOneReader();
    RunReader(state, reader.invoke, reader.clip);
}

void BM_ClipReaderHandlerDirect(benchmark::State& state)
{
    StartedMonoManager();
    ClipReader& reader = ClipWithOneReader();
    // Fill is static, so there is no target object. The array and the loop are the same as for the
    // clip's member, which leaves the member's own dispatch as the difference.
    RunReader(state, reader.handler, nullptr);
}
} // namespace

BENCHMARK(BM_ScriptFilterRoundTrip)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ScriptFilterMonoInvoke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipReaderInvoke)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClipReaderHandlerDirect)->Unit(benchmark::kMicrosecond);

// These run during static initialisation, and the strings must match the function names given to
// BENCHMARK above.
const bool kFilterRatioRegistered = RegisterBenchRatio("BM_ScriptFilterRoundTrip", "BM_ScriptFilterMonoInvoke");
const bool kReaderRatioRegistered = RegisterBenchRatio("BM_ClipReaderInvoke", "BM_ClipReaderHandlerDirect");

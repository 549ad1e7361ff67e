/*
 * Measures two AudioSource calls from script, setting the volume and reading output samples. Each
 * runs three ways: through the real binding, through an empty internal call of the same signature,
 * and natively without any managed code. All use one looping source that BenchSpeaker sets up on
 * first use, with the managed loops coming from the AudioLoops class. The volume setter's native
 * side is the source itself, while the output read's is the kit's channel.
 */
#include <benchmark/benchmark.h>

#include <vector>

#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Mono/InternalCallRegistry.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "bench/bindings/ManagedCountLoop.h"
#include "bench/scripting/StartedMonoManager.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kCallsPerLoop = 1000;
constexpr int kOutputSamples = 1024;

// Takes the same arguments as the volume setter and does nothing, which leaves only the cost of
// the call.
void EmptySetFloat(MonoObject*, float)
{
}

void EmptyFill(MonoObject*, MonoArray*, int)
{
}

// One source seen from both sides: the wrapper is the argument for managed loops, the native
// pointer is for the direct ones.
struct Speaker
{
    MonoClass* loops;
    MonoObject* source;
    AudioSource* native;
};

// A looping source playing a script-made clip, the kit rendering offline.
const Speaker& BenchSpeaker()
{
    // Static, so it outlives the setup lambda; the kit is given its address.
    static const audiokit::OfflineSettings offline;
    static const Speaker speaker = [] {
        MonoManager& manager = StartedMonoManager();
        SetPlayingFlag(true);
        RegisterInternalCall<&EmptySetFloat>("AudioLoops::EmptySetFloat");
        RegisterInternalCall<&EmptyFill>("AudioLoops::EmptyFill");
        // Set before the audio manager is produced and loaded, so the manager starts with the kit
        // already offline.
        audiokit::SetOfflineForTests(&offline);
        auto* audio = static_cast<AudioManager*>(
            Object::Produce(AudioManager::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        SetGlobalManager(kAudioManagerSlot, audio);
        audio->FinishLoad(0);
        auto* clip = static_cast<AudioClip*>(
            Object::Produce(AudioClip::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        // One second of mono sound at 44100 Hz.
        clip->CreateUserSound("tone", 44100, 1, 44100, false, false);
        GameObject& gameObject = CreateGameObject("Speaker", {"Transform", "AudioSource"});
        auto* source = gameObject.QueryComponent<AudioSource>();
        source->SetClip(clip);
        // Without looping the one-second clip could end while a benchmark is still reading its
        // channel.
        source->SetLoop(true);
        source->Play();
        MonoObject* wrapper = WrapNativeObject(source);
        return Speaker{manager.FindClassInAssemblies("AudioLoops", ""), wrapper, source};
    }();
    return speaker;
}

void RunLoop(benchmark::State& state, const char* name)
{
    const Speaker& speaker = BenchSpeaker();
    RunManagedCountLoop(state, speaker.loops, name, kCallsPerLoop, {speaker.source});
}

void BM_ManagedSourceVolume(benchmark::State& state)
{
    RunLoop(state, "SetVolume");
}
void BM_SourceVolumeEmpty(benchmark::State& state)
{
    RunLoop(state, "SetEmpty");
}
void BM_NativeSourceVolume(benchmark::State& state)
{
    AudioSource& source = *BenchSpeaker().native;
    for (auto _ : state)
    {
        // Alternates two values so that no call repeats the volume already set. The count is even,
        // so this also holds between iterations: one ends on 0.75 and the next starts on 0.25.
        for (int i = 0; i < kCallsPerLoop; ++i)
            source.SetVolume((i & 1) == 0 ? 0.25f : 0.75f);
    }
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}

void BM_ManagedSourceOutputData(benchmark::State& state)
{
    RunLoop(state, "ReadOutput");
}
void BM_SourceOutputDataEmpty(benchmark::State& state)
{
    RunLoop(state, "ReadEmpty");
}
// The kit's wave-data read of the source's channel into a buffer made once.
void BM_KitChannelWaveData(benchmark::State& state)
{
    // The channel is fetched once, outside the loop, so the timing covers the kit's read and not
    // the lookup.
    audiokit::Channel channel = BenchSpeaker().native->GetChannel();
    std::vector<float> samples(kOutputSamples);
    for (auto _ : state)
    {
        for (int i = 0; i < kCallsPerLoop; ++i)
            benchmark::DoNotOptimize(channel.getWaveData(samples.data(), kOutputSamples, 0));
    }
    // An item is one call, not one sample: 1000 per iteration, though each call reads 1024
    // samples.
    state.SetItemsProcessed(state.iterations() * kCallsPerLoop);
}
} // namespace

BENCHMARK(BM_ManagedSourceVolume);
BENCHMARK(BM_NativeSourceVolume);
BENCHMARK(BM_SourceVolumeEmpty);
BENCHMARK(BM_ManagedSourceOutputData);
BENCHMARK(BM_KitChannelWaveData);
BENCHMARK(BM_SourceOutputDataEmpty);

// Each operation is registered twice against one native baseline. The first ratio is the full
// price of the binding, and the one with the empty call is the part owed to the managed crossing
// alone.
const bool kSourceVolumeRatioRegistered = RegisterBenchRatio("BM_ManagedSourceVolume", "BM_NativeSourceVolume");
const bool kSourceVolumeEmptyRatioRegistered = RegisterBenchRatio("BM_SourceVolumeEmpty", "BM_NativeSourceVolume");
const bool kOutputDataRatioRegistered = RegisterBenchRatio("BM_ManagedSourceOutputData", "BM_KitChannelWaveData");
const bool kOutputDataEmptyRatioRegistered = RegisterBenchRatio("BM_SourceOutputDataEmpty", "BM_KitChannelWaveData");

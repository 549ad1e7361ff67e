// One frame of the audio manager with 32 playing 3D sources, each with a
// one-shot beside its main channel, against the kit calls of that frame made
// directly on the same channels.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "External/audiokit/Channel.h"
#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "Runtime/Audio/AudioSource.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "bench/audio/AudioBenchSupport.h"
#include "bench/support/BenchRatios.h"

namespace
{
constexpr int kSourceCount = 32;

// A listener at the origin and the sources in a row in front of it, all
// playing one second of a 3D clip; the offline kit never ends them.
std::vector<AudioSource*>& PlayingSources()
{
    static std::vector<AudioSource*> sources = [] {
        StartedAudioManager();
        CreateGameObject("listener", {"Transform", "AudioListener"});
        AudioClip& clip = NewClip();
        ReadFields(clip, StoredClip(audiokit::SoundTypeWav, Wav16(std::vector<std::int16_t>(kBenchRate * 2, 1000))));
        clip.Reload();
        std::vector<AudioSource*> made;
        for (int i = 0; i < kSourceCount; ++i)
        {
            GameObject& gameObject = CreateGameObject("source", {"Transform", "AudioSource"});
            gameObject.QueryComponent<Transform>()->SetPosition(Vector3f(static_cast<float>(i), 0.0f, 5.0f));
            auto& source = *gameObject.QueryComponent<AudioSource>();
            source.SetClip(&clip);
            source.Play(0);
            source.PlayOneShot(clip, 1.0f);
            made.push_back(&source);
        }
        return made;
    }();
    return sources;
}

bool AllPlaying(const std::vector<AudioSource*>& sources)
{
    for (const AudioSource* source : sources)
    {
        bool main = false;
        bool oneShot = false;
        source->GetChannel().isPlaying(&main);
        source->GetOneShotChannel(0).isPlaying(&oneShot);
        if (!main || !oneShot)
            return false;
    }
    return true;
}

void BM_AudioManagerUpdate(benchmark::State& state)
{
    std::vector<AudioSource*>& sources = PlayingSources();
    AudioManager& manager = StartedAudioManager();
    for (auto _ : state)
        manager.Update();
    if (!AllPlaying(sources))
        state.SkipWithError("a source stopped playing");
    state.SetItemsProcessed(state.iterations());
}

// What the manager's frame asks of the kit: the mixer clock under its lock,
// the listener, then per channel its state, 3D attributes, pan level and
// spread, and the kit's update.
void BM_DirectKitFrame(benchmark::State& state)
{
    std::vector<AudioSource*>& sources = PlayingSources();
    audiokit::System system = StartedAudioManager().GetSystem();
    struct SourceChannels
    {
        audiokit::Channel main;
        audiokit::Channel oneShot;
        audiokit::Vector position;
    };
    std::vector<SourceChannels> channels;
    for (int i = 0; i < kSourceCount; ++i)
        channels.push_back({sources[i]->GetChannel(), sources[i]->GetOneShotChannel(0),
                            audiokit::Vector {static_cast<float>(i), 0.0f, 5.0f}});
    const audiokit::Vector origin {0.0f, 0.0f, 0.0f};
    const audiokit::Vector up {0.0f, 1.0f, 0.0f};
    const audiokit::Vector forward {0.0f, 0.0f, 1.0f};
    const auto update = [&](audiokit::Channel channel, const audiokit::Vector& position) {
        bool playing = false;
        channel.isPlaying(&playing);
        channel.set3DAttributes(&position, &origin);
        channel.set3DPanLevel(1.0f);
        channel.set3DSpread(0.0f);
    };
    for (auto _ : state)
    {
        system.lockDSP();
        unsigned high = 0;
        unsigned low = 0;
        system.getDSPClock(&high, &low);
        system.unlockDSP();
        system.set3DListenerAttributes(0, &origin, &origin, &forward, &up);
        for (SourceChannels& source : channels)
        {
            bool playing = false;
            source.oneShot.isPlaying(&playing);
            update(source.oneShot, source.position);
            bool paused = false;
            source.main.getPaused(&paused);
            update(source.main, source.position);
        }
        system.update();
    }
    if (!AllPlaying(sources))
        state.SkipWithError("a source stopped playing");
    state.SetItemsProcessed(state.iterations());
}

const bool kFramePaired = RegisterBenchRatio("BM_AudioManagerUpdate", "BM_DirectKitFrame");
} // namespace

BENCHMARK(BM_AudioManagerUpdate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DirectKitFrame)->Unit(benchmark::kMicrosecond);

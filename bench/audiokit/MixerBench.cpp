// Mixing 10 s of 32 mono 16-bit voices at assorted pitches into 44.1 kHz
// stereo, placed in 3D, against a plain loop that sums the same 32 arrays
// with one gain each. The "realtime" counter is seconds of audio mixed per
// second; its inverse is the fraction of real time spent.

#include "External/audiokit/System.h"
#include "External/audiokit/output/Wav.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace {

using namespace audiokit;

constexpr int kVoices = 32;
constexpr int kRate = 44100;
constexpr std::size_t kSeconds = 10;
constexpr std::size_t kVoiceFrames = kRate;  // one second each, looped

// Voice 0 is 110 Hz and voice 31 is 3520 Hz. Whole frequencies fit a whole number of cycles into
// the one-second buffer, so it loops without a jump.
std::vector<std::int16_t> voice(int index) {
    std::vector<std::int16_t> out(kVoiceFrames);
    const double frequency = 110.0 * (1 + index);
    for (std::size_t i = 0; i < kVoiceFrames; ++i)
        out[i] = static_cast<std::int16_t>(8000 * std::sin(2 * std::numbers::pi * frequency * static_cast<double>(i) / kRate));
    return out;
}

std::vector<std::vector<std::int16_t>> voices() {
    std::vector<std::vector<std::int16_t>> all;
    for (int v = 0; v < kVoices; ++v) all.push_back(voice(v));
    return all;
}

// Has to be called after the timed loop, when the iteration count is final. For example, 20
// iterations of 10 s in 4 s of measured time give 50, or 2% of real time.
void setRealtimeCounter(benchmark::State& state) {
    state.counters["realtime"] = benchmark::Counter(static_cast<double>(kSeconds * state.iterations()),
                                                    benchmark::Counter::kIsRate);
}

// The floor for the comparison: no resampling, panning or effects, just a multiply and two adds
// per voice and frame.
void PlainSummingLoop(benchmark::State& state) {
    const auto arrays = voices();
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        // Integer division gives 430 whole blocks; the remainder of 441000 frames is not mixed.
        // KitMixer uses the same count.
        for (std::size_t block = 0; block < kSeconds * kRate / 1024; ++block) {
            // Voices add into the block, so it has to start from silence each time.
            std::fill(out.begin(), out.end(), 0.0f);
            for (int v = 0; v < kVoices; ++v) {
                // Brings 16-bit samples to float range and halves them, matching the 0.5 volume
                // set on the kit's channels.
                const float gain = 0.5f / 32768.0f;
                const auto& a = arrays[static_cast<std::size_t>(v)];
                for (std::size_t f = 0; f < 1024; ++f) {
                    // Wraps into the one-second array: block 43 starts at frame 44032 and returns
                    // to sample 0 at f = 68.
                    const float s = gain * a[(block * 1024 + f) % kVoiceFrames];
                    out[2 * f] += s;
                    out[2 * f + 1] += s;
                }
            }
            benchmark::DoNotOptimize(out.data());
        }
    }
    setRealtimeCounter(state);
}
BENCHMARK(PlainSummingLoop)->Unit(benchmark::kMillisecond);

// Mixes the same voices through the kit. The argument turns on a low-pass filter per channel group
// and one reverb; all setup stays outside the timed loop.
void KitMixer(benchmark::State& state) {
    const bool effects = state.range(0) != 0;
    OfflineSettings settings;
    SetOfflineForTests(&settings);
    System system;
    System_Create(&system);
    system.init(64, 0, nullptr);
    const Vector origin{}, forward{0, 0, 1}, up{0, 1, 0};
    system.set3DListenerAttributes(0, &origin, &origin, &forward, &up);
    const auto arrays = voices();
    // Keeps every voice's WAV bytes for the whole run. When the outer vector grows it moves the
    // inner ones, so the addresses already given to createSound stay the same.
    std::vector<std::vector<std::uint8_t>> files;
    ChannelGroup groups[4];
    for (auto& group : groups) {
        system.createChannelGroup(nullptr, &group);
        if (effects) {
            DSP lowPass;
            system.createDSPByType(DSPTypeLowPass, &lowPass);
            lowPass.setParameter(0, 3000.0f);
            group.addDSP(lowPass);
        }
    }
    if (effects) {
        Reverb reverb;
        system.createReverb(&reverb);
        ReverbProperties room;
        room.room = -1000;
        room.reverb = 200;
        room.decayTime = 1.5f;
        reverb.setProperties(&room);
        reverb.set3DAttributes(&origin, 10.0f, 20.0f);
    }
    for (int v = 0; v < kVoices; ++v) {
        std::vector<float> samples(kVoiceFrames);
        for (std::size_t i = 0; i < kVoiceFrames; ++i) samples[i] = arrays[static_cast<std::size_t>(v)][i] / 32768.0f;
        files.push_back(EncodeWav(samples, 1, kRate, SampleEncoding::Pcm16));
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(files.back().size());
        Sound sound;
        system.createSound(reinterpret_cast<const char*>(files.back().data()),
                           mode::OpenMemory | mode::ThreeD | mode::LoopNormal, &info, &sound);
        Channel channel;
        // Started paused, so that pitch, volume, position and group are all set before the voice
        // is first mixed.
        system.playSound(-1, sound, true, &channel);
        // Playback rates run from 22050 Hz for voice 0 to 90405 Hz for voice 31; voice 10 alone
        // plays at the clip's own rate, so the others need resampling.
        channel.setFrequency(kRate * (0.5f + 0.05f * static_cast<float>(v)));
        channel.setVolume(0.5f);
        // A ring of radius 5 around the listener. Steps of 0.2 radians put the last voice at 6.2,
        // just short of a full turn.
        const Vector at{std::cos(0.2f * v) * 5, 0, std::sin(0.2f * v) * 5};
        channel.set3DAttributes(&at, nullptr);
        // Deals the voices out in turn, eight to each of the four groups.
        channel.setChannelGroup(groups[v % 4]);
        channel.setPaused(false);
    }
    std::vector<float> out(1024 * 2);
    for (auto _ : state) {
        for (std::size_t block = 0; block < kSeconds * kRate / 1024; ++block) {
            system.render(1024, out.data());
            benchmark::DoNotOptimize(out.data());
        }
    }
    setRealtimeCounter(state);
    system.release();
    // After the release, since the settings are a local that the kit was given by address.
    SetOfflineForTests(nullptr);
}
BENCHMARK(KitMixer)->Arg(0)->ArgName("effects")->Unit(benchmark::kMillisecond);
BENCHMARK(KitMixer)->Arg(1)->ArgName("effects")->Unit(benchmark::kMillisecond);

}  // namespace

// A clip's load of 30 s of decompress-on-load MP3 against the kit's
// createSound on the same bytes, and a script's read of 1 s of 16-bit stereo
// samples against the same conversion in a plain loop over a plain buffer.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "Encoders.h"
#include "External/audiokit/System.h"
#include "Runtime/Audio/AudioClip.h"
#include "Runtime/Audio/AudioManager.h"
#include "bench/audio/AudioBenchSupport.h"
#include "bench/support/BenchRatios.h"
#include "bench/support/PlatformHeapAllocator.h"

namespace
{
constexpr std::uint32_t kDecompressOnLoad3D = 0x4008012 | audiokit::mode::OpenMemory | audiokit::mode::Software;

// Storage for the plain-loop side and for GetData's target, so both conversions write to memory
// from the same allocator.
template <class T> using PlainVector = std::vector<T, PlatformHeapAllocator<T>>;

// Interleaved stereo, 440 Hz on the left and 660 Hz on the right. Thirty seconds come to 1,323,000
// frames, or 2,646,000 floats.
std::vector<float> Music(int seconds)
{
    std::vector<float> samples(static_cast<std::size_t>(kBenchRate * seconds * 2));
    for (std::size_t frame = 0; frame < samples.size() / 2; ++frame)
    {
        const double t = static_cast<double>(frame) / kBenchRate;
        samples[2 * frame] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 440 * t));
        samples[2 * frame + 1] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
    }
    return samples;
}

// Encodes on the first call and hands out the same bytes afterwards. Both MP3 benchmarks call it
// before their loops, so the encoder is never timed.
const std::vector<std::uint8_t>& ThirtySecondsOfMp3()
{
    static const std::vector<std::uint8_t> data = audiokit::test::encodeMp3(Music(30), 2, kBenchRate);
    return data;
}

// Times Reload and ReleaseSounds together. The kit's benchmark times its release as well, so the
// two loops cover the same span.
void BM_ClipReloadMp3(benchmark::State& state)
{
    StartedAudioManager();
    const std::vector<std::uint8_t> stored = StoredClip(audiokit::SoundTypeMpeg, ThirtySecondsOfMp3());
    AudioClip& clip = NewClip();
    for (auto _ : state)
    {
        // A sample frees its data once loaded: put the bytes back untimed.
        state.PauseTiming();
        ReadFields(clip, stored);
        state.ResumeTiming();
        benchmark::DoNotOptimize(clip.Reload());
        clip.ReleaseSounds();
    }
}

// The baseline: the same MP3 bytes go straight to createSound. The holder clip is never loaded
// here; it only keeps the bytes in the same kind of storage that the clip benchmark reads from.
void BM_KitCreateSoundMp3(benchmark::State& state)
{
    audiokit::System system = StartedAudioManager().GetSystem();
    const std::vector<std::uint8_t> stored = StoredClip(audiokit::SoundTypeMpeg, ThirtySecondsOfMp3());
    AudioClip& holder = NewClip();
    audiokit::CreateSoundInfo info;
    // The kit gets a bare pointer, so the length has to come with it.
    info.length = static_cast<unsigned>(ThirtySecondsOfMp3().size());
    info.suggestedSoundType = audiokit::SoundTypeMpeg;
    for (auto _ : state)
    {
        // The same bytes, put in place the same untimed way as for the clip.
        state.PauseTiming();
        ReadFields(holder, stored);
        state.ResumeTiming();
        audiokit::Sound sound;
        // The data pointer is fetched anew each pass, since ReadFields has just refilled the
        // holder and may have moved its bytes.
        system.createSound(reinterpret_cast<const char*>(holder.GetAudioData().data()), kDecompressOnLoad3D, &info,
                           &sound);
        sound.release();
    }
}

// One second of 16-bit stereo, 88200 samples.
std::vector<std::int16_t> OneSecondOfPcm16()
{
    // Peaks of 0.3 scale to about 9830, well inside 16 bits, so the cast needs no clamp; it drops
    // the fraction.
    const std::vector<float> music = Music(1);
    std::vector<std::int16_t> samples(music.size());
    for (std::size_t i = 0; i < music.size(); ++i)
        samples[i] = static_cast<std::int16_t>(music[i] * 32767.0f);
    return samples;
}

void BM_ClipGetDataPcm16(benchmark::State& state)
{
    StartedAudioManager();
    AudioClip& clip = NewClip();
    ReadFields(clip, StoredClip(audiokit::SoundTypeWav, Wav16(OneSecondOfPcm16())));
    // Loaded once, ahead of the loop, so that only GetData is timed.
    clip.Reload();
    PlainVector<float> data(static_cast<std::size_t>(kBenchRate) * 2);
    for (auto _ : state)
    {
        clip.GetData(data.data(), data.size(), 0);
        benchmark::DoNotOptimize(data.data());
    }
    // An item is one sample, not one frame: 88200 per iteration, the same as in the plain loop.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
    clip.ReleaseSounds();
}

// The conversion with no engine around it. Dividing by 32768 maps -32768 to -1.0 and 16384 to 0.5,
// and 32767 stays just below 1.0.
void BM_PlainLoopPcm16(benchmark::State& state)
{
    const std::vector<std::int16_t> source = OneSecondOfPcm16();
    // Copied out of the ordinary vector so the source also lives in the platform heap.
    const PlainVector<std::int16_t> samples(source.begin(), source.end());
    PlainVector<float> data(samples.size());
    for (auto _ : state)
    {
        for (std::size_t i = 0; i < samples.size(); ++i)
            data[i] = static_cast<float>(samples[i]) * (1.0f / 32768.0f);
        benchmark::DoNotOptimize(data.data());
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(data.size()));
}

// These initializers run before main and exist for the registration alone. The strings repeat the
// function names given to BENCHMARK below, so a rename has to change both.
const bool kReloadPaired = RegisterBenchRatio("BM_ClipReloadMp3", "BM_KitCreateSoundMp3");
const bool kGetDataPaired = RegisterBenchRatio("BM_ClipGetDataPcm16", "BM_PlainLoopPcm16");
} // namespace

BENCHMARK(BM_ClipReloadMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_KitCreateSoundMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClipGetDataPcm16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PlainLoopPcm16)->Unit(benchmark::kMicrosecond);

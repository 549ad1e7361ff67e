// Decoding 30 s of 44.1 kHz stereo MP3 and Vorbis (encoded at start) into a
// sample through createSound, against libmpg123 and libvorbisfile called
// directly into a buffer.

#include "Encoders.h"
#include "External/audiokit/System.h"

#include <benchmark/benchmark.h>
#include <mpg123.h>
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <numbers>

namespace {

using namespace audiokit;

// Built once and shared by both encoders. The left channel adds a quieter 3000 Hz tone to its 440
// Hz one, so its peak stays within 0.4; the right has 660 Hz only.
const std::vector<float>& music() {
    static const std::vector<float> samples = [] {
        std::vector<float> s(44100 * 30 * 2);
        for (std::size_t f = 0; f < s.size() / 2; ++f) {
            const double t = static_cast<double>(f) / 44100.0;
            s[2 * f] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 440 * t) + 0.1 * std::sin(2 * std::numbers::pi * 3000 * t));
            s[2 * f + 1] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 660 * t));
        }
        return s;
    }();
    return samples;
}

// Encoded on first use. Callers fetch it before their timed loops, which keeps the encoder out of
// the results.
const std::vector<std::uint8_t>& mp3() {
    static const auto data = audiokit::test::encodeMp3(music(), 2, 44100);
    return data;
}
const std::vector<std::uint8_t>& vorbis() {
    static const auto data = audiokit::test::encodeVorbis(music(), 2, 44100);
    return data;
}

// Runs one codec through the kit on a system of its own. No sound type is suggested, so the same
// body serves MP3 and Vorbis. Each pass times the create and the release.
void KitCreateSound(benchmark::State& state, const std::vector<std::uint8_t>& data) {
    OfflineSettings settings;
    SetOfflineForTests(&settings);
    System system;
    System_Create(&system);
    system.init(8, 0, nullptr);
    CreateSoundInfo info;
    info.length = static_cast<unsigned>(data.size());
    for (auto _ : state) {
        Sound sound;
        system.createSound(reinterpret_cast<const char*>(data.data()), mode::OpenMemory | mode::CreateSample, &info, &sound);
        sound.release();
    }
    system.release();
    // Withdraws the pointer to the local settings before they go out of scope, and only after the
    // system that ran under them is released.
    SetOfflineForTests(nullptr);
}

void DirectMpg123(benchmark::State& state) {
    const auto& data = mp3();
    for (auto _ : state) {
        int error = 0;
        mpg123_handle* h = mpg123_new(nullptr, &error);
        // Clears the accepted output formats so that the next call leaves exactly one: 44.1 kHz
        // stereo float. Without this the library could choose another encoding, and the cast to
        // float below would misread it.
        mpg123_format_none(h);
        mpg123_format(h, 44100, MPG123_STEREO, MPG123_ENC_FLOAT_32);
        mpg123_open_feed(h);
        // The whole file goes in at once, so the read loop never has to feed more.
        mpg123_feed(h, data.data(), data.size());
        std::vector<float> out;
        std::vector<unsigned char> chunk(1 << 16);
        for (;;) {
            std::size_t done = 0;
            const int r = mpg123_read(h, chunk.data(), chunk.size(), &done);
            const auto* f = reinterpret_cast<const float*>(chunk.data());
            // The count is in bytes, four to a float. Output is appended before the status is
            // looked at, because a read that reports the end can still deliver data.
            out.insert(out.end(), f, f + done / 4);
            // A new-format status only announces the stream's format, so reading goes on. Once the
            // input is used up the library asks for more, and that ends the loop.
            if (r != MPG123_OK && r != MPG123_NEW_FORMAT) break;
        }
        benchmark::DoNotOptimize(out.data());
        mpg123_delete(h);
    }
}

// A read position over bytes owned elsewhere; the callback below moves it forward.
struct Memory {
    const std::vector<std::uint8_t>* data;
    std::size_t at = 0;
};

void DirectVorbisfile(benchmark::State& state) {
    const auto& data = vorbis();
    // Only reading is supplied. With no seek callback vorbisfile treats the input as a stream and
    // decodes it front to back, and with no close callback ov_clear leaves the memory alone.
    ov_callbacks callbacks{};
    callbacks.read_func = [](void* dst, std::size_t size, std::size_t count, void* src) -> std::size_t {
        auto* m = static_cast<Memory*>(src);
        // Counts whole items, as fread does: with size 1, a request for 4096 with 100 bytes left
        // returns 100, and the next returns 0, the end of the file.
        const std::size_t n = std::min(count, (m->data->size() - m->at) / size);
        std::memcpy(dst, m->data->data() + m->at, n * size);
        m->at += n * size;
        return n;
    };
    for (auto _ : state) {
        // A new cursor each pass starts again at byte 0.
        Memory memory{&data};
        OggVorbis_File vf;
        ov_open_callbacks(&memory, &vf, nullptr, 0, callbacks);
        std::vector<float> out;
        int section = 0;
        for (;;) {
            float** pcm = nullptr;
            // Returns frames, at most 4096, as one array per channel. The arrays belong to the
            // decoder and last only until the next read, so they are interleaved into the output
            // right away.
            const long n = ov_read_float(&vf, &pcm, 4096, &section);
            // Zero is the end of the stream and a negative value an error; both stop the loop.
            if (n <= 0) break;
            for (long f = 0; f < n; ++f) {
                out.push_back(pcm[0][f]);
                out.push_back(pcm[1][f]);
            }
        }
        benchmark::DoNotOptimize(out.data());
        ov_clear(&vf);
    }
}

void KitMp3(benchmark::State& state) { KitCreateSound(state, mp3()); }
void KitVorbis(benchmark::State& state) { KitCreateSound(state, vorbis()); }

BENCHMARK(DirectMpg123)->Unit(benchmark::kMillisecond);
BENCHMARK(KitMp3)->Unit(benchmark::kMillisecond);
BENCHMARK(DirectVorbisfile)->Unit(benchmark::kMillisecond);
BENCHMARK(KitVorbis)->Unit(benchmark::kMillisecond);

}  // namespace

#pragma once
// RIFF/WAVE: the one reader and writer of WAV data in the tree. The kit decodes
// WAV sounds with it, capture replays WAV files through it, and tests write
// what they render with it. Outside bytes are never trusted: every chunk size
// is checked against the data before anything is read.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace audiokit {

enum class SampleEncoding { Pcm8, Pcm16, Pcm24, Pcm32, Float32 };

struct PcmLayout {
    int rate = 0;
    int channels = 0;
    SampleEncoding encoding = SampleEncoding::Pcm16;
};

int bytesPerSample(SampleEncoding encoding);

// Where the samples sit inside a WAV image, once the header checked out.
struct WavInfo {
    bool ok = false;
    std::string error;  // why the bytes are not a WAV we can read
    PcmLayout layout;
    std::size_t dataOffset = 0;
    std::size_t frames = 0;  // whole frames only; a torn last frame is dropped
    std::size_t declaredFrames = 0;  // what the data chunk claims, held or not
};

// Accepts PCM 8-32 bit, 32-bit float and the extensible header carrying
// either. A data chunk that claims more than the file holds is cut to what is
// there (recorders that died leave such files); anything else malformed fails.
WavInfo parseWav(std::span<const std::uint8_t> bytes);

// Converts `frames` interleaved frames from their stored encoding to floats in
// [-1, 1]. `src` must hold frames * channels samples.
void decodeSamples(const std::uint8_t* src, SampleEncoding encoding, std::size_t samples, float* out);

struct WavSamples {
    bool ok = false;
    std::string error;
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

WavSamples decodeWav(std::span<const std::uint8_t> bytes);
WavSamples ReadWav(const std::string& path);

// 32-bit float keeps a render bit-exact; 16-bit is what other tools expect.
std::vector<std::uint8_t> EncodeWav(std::span<const float> interleaved, int channels, int rate,
                                    SampleEncoding encoding = SampleEncoding::Float32);
bool WriteWav(const std::string& path, std::span<const float> interleaved, int channels, int rate,
              SampleEncoding encoding = SampleEncoding::Float32);

}  // namespace audiokit

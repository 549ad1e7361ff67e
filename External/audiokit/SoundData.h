#pragma once
// Turning outside bytes into a sound's samples: format detection by content,
// the decoders, and the kit's sample formats. Decoders never read past the
// bytes they are given; bad data gives an error result, never a crash.

#include "External/audiokit/Types.h"

#include <cstdint>
#include <span>
#include <vector>

namespace audiokit {

struct DecodedAudio {
    int type = SoundTypeUnknown;
    int format = FormatPcmFloat;
    int rate = 0;
    int channels = 0;
    std::vector<std::uint8_t> stored;  // samples in `format`, little-endian
    std::vector<float> floats;         // or, decoded straight to floats, these
    std::uint64_t frames = 0;
};

int bytesPerKitSample(int format);
// Converts stored kit samples to floats (8-bit kit samples are signed).
void decodeKitSamples(const std::uint8_t* src, int format, std::size_t samples, float* out);

// Decodes a whole file image. `suggestedType` 0 detects by content;
// `searchMpegSync` lets MPEG data start anywhere. Raw data takes its layout
// from `rawLayout` (format, channels, rate).
Result decodeAudio(std::span<const std::uint8_t> bytes, int suggestedType, bool searchMpegSync,
                   const CreateSoundInfo* rawLayout, DecodedAudio& out);

Result decodeWav(std::span<const std::uint8_t> bytes, DecodedAudio& out);
Result decodeAiff(std::span<const std::uint8_t> bytes, DecodedAudio& out);
Result decodeMpeg(std::span<const std::uint8_t> bytes, bool searchSync, DecodedAudio& out);
Result decodeVorbis(std::span<const std::uint8_t> bytes, DecodedAudio& out);
// True when an MPEG audio frame header (or an ID3 tag) starts at `at`.
bool looksLikeMpeg(std::span<const std::uint8_t> bytes, std::size_t at);

// Float samples into a decoded sound stored as 32-bit float.
void storeFloats(std::vector<float> samples, DecodedAudio& out);

}  // namespace audiokit

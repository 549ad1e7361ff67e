#pragma once
// Reads a whole audio file or clip into memory: WAV through the audio
// output's reader, MP3 through libmpg123.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace media {

struct DecodedAudio {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
};

// nullopt, with the reason in *error, when the file is missing or is neither
// a WAV nor an MP3 file that decodes.
std::optional<DecodedAudio> decodeAudioFile(const std::string& path, std::string* error = nullptr);

// The same for a clip held in memory (a fetched voice, say).
std::optional<DecodedAudio> decodeAudioData(std::span<const std::uint8_t> bytes, std::string* error = nullptr);

// Whether the bytes start the way a WAV or MP3 clip does: an error page
// fetched in place of a clip does not.
bool isAudioData(std::span<const std::uint8_t> bytes);

}  // namespace media

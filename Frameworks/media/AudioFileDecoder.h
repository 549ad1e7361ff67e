#pragma once
// Reads a whole audio file of the music library into memory: WAV through the
// audio output's reader, MP3 through libmpg123.

#include <optional>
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

}  // namespace media

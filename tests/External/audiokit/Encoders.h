#pragma once
// MP3 and Vorbis encodings of test signals, made on the spot with LAME and
// libvorbisenc so no binary fixture is kept.

#include <cstdint>
#include <vector>

namespace audiokit::test {

// Interleaved float samples in [-1, 1].
std::vector<std::uint8_t> encodeMp3(const std::vector<float>& samples, int channels, int rate);
std::vector<std::uint8_t> encodeVorbis(const std::vector<float>& samples, int channels, int rate);

}  // namespace audiokit::test

#pragma once
// Joins clips fetched piece by piece into one clip that plays them in order.
// MP3 streams join by putting their bytes one after the other; WAV clips are
// decoded and written again as one 16-bit WAV at the first clip's rate and
// channel count (later clips in another format are converted to it).

#include <cstdint>
#include <vector>

namespace media {

std::vector<std::uint8_t> joinAudioClips(const std::vector<std::vector<std::uint8_t>>& clips);

}  // namespace media

/*
 * Tries to decode the clips as WAV first, and the outcome picks the way they are joined. A clip
 * that does not decode as WAV sends the whole list down the byte path; otherwise the samples are
 * gathered in the first clip's format, through the converter where a clip differs, and encoded
 * once at the end.
 */
#include "Frameworks/media/AudioClipJoiner.h"

#include "External/audiokit/output/Wav.h"

#include <algorithm>

namespace media {

namespace {

// The samples of one clip at `rate` and `channels` (linear resampling,
// channels averaged or repeated).
std::vector<float> converted(const audiokit::WavSamples& clip, int rate, int channels)
{
    const std::size_t frames = clip.samples.size() / static_cast<std::size_t>(clip.channels);
    std::vector<float> out;
    // The step is input frames per output frame: 32000 to 16000 Hz gives 2, taking every second
    // frame, and 8000 to 16000 gives 0.5, taking each frame twice.
    const double step = static_cast<double>(clip.rate) / rate;
    for (double position = 0; position < static_cast<double>(frames); position += step) {
        const auto frame = static_cast<std::size_t>(position);
        float mono = 0;
        for (int channel = 0; channel < clip.channels; ++channel)
            mono += clip.samples[frame * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(channel)];
        mono /= static_cast<float>(clip.channels);
        for (int channel = 0; channel < channels; ++channel)
            out.push_back(clip.channels == channels
                              ? clip.samples[frame * static_cast<std::size_t>(clip.channels) + static_cast<std::size_t>(channel)]
                              : mono);
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> joinAudioClips(const std::vector<std::vector<std::uint8_t>>& clips)
{
    std::vector<audiokit::WavSamples> wavs;
    for (const std::vector<std::uint8_t>& clip : clips) {
        wavs.push_back(audiokit::decodeWav(clip));
        // The checks for zero also guard the divisions by channel count and rate in the
        // conversion.
        if (!wavs.back().ok || wavs.back().channels <= 0 || wavs.back().rate <= 0) {
            std::vector<std::uint8_t> joined;
            for (const std::vector<std::uint8_t>& part : clips)
                joined.insert(joined.end(), part.begin(), part.end());
            return joined;
        }
    }
    // The output format comes from the first clip, so an empty list must leave before front() is
    // called.
    if (wavs.empty())
        return {};
    const int rate = wavs.front().rate;
    const int channels = wavs.front().channels;
    std::vector<float> samples;
    for (const audiokit::WavSamples& wav : wavs) {
        if (wav.rate == rate && wav.channels == channels) {
            samples.insert(samples.end(), wav.samples.begin(), wav.samples.end());
        } else {
            const std::vector<float> part = converted(wav, rate, channels);
            samples.insert(samples.end(), part.begin(), part.end());
        }
    }
    return audiokit::EncodeWav(samples, channels, rate, audiokit::SampleEncoding::Pcm16);
}

}  // namespace media

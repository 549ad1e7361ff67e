/*
 * Copies captured audio into user sounds in step with the mixer's clock. startRecording checks the
 * target and puts a Recording in the driver's slot of core.recordings; recordBlock then visits the
 * active slots once per mixer block, has capture fetch the frames that fall due, and stores them
 * through writeFloat. It must run before core.clock advances, since it measures the block from
 * there.
 */
#include "External/audiokit/Recorder.h"

#include "External/audiokit/output/WavCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiokit {
namespace {

// Keeps both forms of a sound in step: the float pcm and, unless it stores floats, the bytes in
// its own format. sampleIndex counts samples, not frames. NaN and infinity become 0; in 16 bits,
// 0.5 becomes 16384.
void writeFloat(SoundState& sound, std::uint64_t sampleIndex, float value) {
    value = std::isfinite(value) ? std::clamp(value, -1.0f, 1.0f) : 0.0f;
    sound.pcm[sampleIndex] = value;
    if (sound.storesFloats()) return;
    std::uint8_t* to = sound.stored.data() + sampleIndex * static_cast<std::uint64_t>(sound.bits / 8);
    switch (sound.format) {
        case FormatPcm8: *to = static_cast<std::uint8_t>(static_cast<std::int8_t>(std::lround(value * 127.0f))); break;
        case FormatPcm16: {
            const auto v = static_cast<std::int16_t>(std::lround(value * 32767.0f));
            std::memcpy(to, &v, 2);
            break;
        }
        case FormatPcm24: {
            const auto v = static_cast<std::int32_t>(std::lround(value * 8388607.0f));
            for (int b = 0; b < 3; ++b) to[b] = static_cast<std::uint8_t>(v >> (8 * b));
            break;
        }
        case FormatPcm32: {
            // Scaled in double because a float cannot hold 2147483647: it would round up to
            // 2147483648, and full scale would overflow the integer.
            const auto v = static_cast<std::int32_t>(std::lround(static_cast<double>(value) * 2147483647.0));
            std::memcpy(to, &v, 4);
            break;
        }
        default: break;
    }
}

// The next `frames` captured frames, in the sound's channel count: one read
// from the device or file per block, so a live capture never waits frame by frame.
std::vector<float> capture(Recording& r, int channels, std::size_t frames) {
    std::vector<float> out(frames * static_cast<std::size_t>(channels), 0.0f);
    if (r.source) {
        const auto inChannels = static_cast<std::size_t>(r.source->channels());
        std::vector<float> in(frames * inChannels, 0.0f);
        const int got = r.source->read(in.data(), static_cast<int>(frames));
        // A short or failed read leaves the remainder silent. Input channels repeat to fill the
        // sound's: a mono source goes to both sides of a stereo sound, while a mono sound takes
        // only channel 0.
        for (std::size_t f = 0; f < static_cast<std::size_t>(std::max(got, 0)); ++f)
            for (int c = 0; c < channels; ++c)
                out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] =
                    in[f * inChannels + static_cast<std::size_t>(c) % inChannels];
    } else if (!r.signal.empty()) {
        for (std::size_t f = 0; f < frames; ++f) {
            const float v = r.signal[r.signalPosition];
            r.signalPosition = (r.signalPosition + 1) % r.signal.size();
            for (int c = 0; c < channels; ++c) out[f * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = v;
        }
    }
    return out;
}

}  // namespace

Result startRecording(SystemCore& core, int driver, const std::shared_ptr<SoundState>& sound, bool loop) {
    if (driver < 0 || driver >= static_cast<int>(core.recordDrivers.size())) return ErrInvalidParameter;
    if (sound->stream || sound->type != SoundTypeUser || sound->frames == 0) return ErrInvalidParameter;
    const RecordDriver& d = core.recordDrivers[static_cast<std::size_t>(driver)];
    auto recording = std::make_unique<Recording>();
    recording->sound = sound;
    recording->loop = loop;
    const int rate = static_cast<int>(sound->defaultFrequency);
    if (!d.signal.empty()) {
        recording->signal = d.signal;
    } else {
        std::string error;
        recording->source = OpenCapture(d.wavPath, rate, sound->channels, &error);
        if (!recording->source) return ErrNoDevice;
    }
    // One slot per driver: starting again on the same driver replaces its recording. Growing for
    // driver 2 from empty leaves slots 0 and 1 null, which recordBlock skips.
    if (core.recordings.size() <= static_cast<std::size_t>(driver)) core.recordings.resize(static_cast<std::size_t>(driver) + 1);
    core.recordings[static_cast<std::size_t>(driver)] = std::move(recording);
    return Ok;
}

void recordBlock(SystemCore& core, int mixerFrames) {
    for (auto& slot : core.recordings) {
        if (!slot || !slot->active) continue;
        Recording& r = *slot;
        SoundState& sound = *r.sound;
        // The sound's own rate decides how many frames a mixer block brings.
        const auto due = static_cast<std::uint64_t>(std::llround(
            static_cast<double>(core.clock + static_cast<std::uint64_t>(mixerFrames)) * sound.defaultFrequency / core.rate));
        const auto before = static_cast<std::uint64_t>(
            std::llround(static_cast<double>(core.clock) * sound.defaultFrequency / core.rate));
        const auto channels = static_cast<std::uint64_t>(sound.channels);
        // The difference of two rounded totals keeps rounding from building up. For a 44100 sound,
        // a 48000 mixer and 1024-frame blocks, each block is worth 940.8 frames, and the counts
        // run 941, 941, 940, 941, 941, exactly 4704 after five.
        std::uint64_t count = due - before;
        // Without a loop, only the room left is captured, so the wrap below is not reached.
        if (!r.loop) count = std::min(count, sound.frames - r.position);
        const std::vector<float> frames = capture(r, sound.channels, static_cast<std::size_t>(count));
        for (std::uint64_t n = 0; n < count; ++n) {
            if (r.position >= sound.frames) r.position = 0;  // a looping recording wraps
            for (std::uint64_t c = 0; c < channels; ++c)
                writeFloat(sound, r.position * channels + c, frames[n * channels + c]);
            ++r.position;
        }
        if (!r.loop && r.position >= sound.frames) r.active = false;  // a one-pass recording stops at the end
    }
}

}  // namespace audiokit

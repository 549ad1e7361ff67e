#include "External/audiokit/Recorder.h"

#include "External/audiokit/output/WavCapture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace audiokit {
namespace {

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
            const auto v = static_cast<std::int32_t>(std::lround(static_cast<double>(value) * 2147483647.0));
            std::memcpy(to, &v, 4);
            break;
        }
        default: break;
    }
}

// Next captured frame's samples into `frame` (the sound's channel count).
void captureFrame(Recording& r, int channels, float* frame) {
    std::fill(frame, frame + channels, 0.0f);
    if (r.source) {
        std::vector<float> in(static_cast<std::size_t>(r.source->channels()));
        if (r.source->read(in.data(), 1) == 1)
            for (int c = 0; c < channels; ++c) frame[c] = in[static_cast<std::size_t>(c) % in.size()];
    } else if (!r.signal.empty()) {
        const float v = r.signal[r.signalPosition];
        r.signalPosition = (r.signalPosition + 1) % r.signal.size();
        for (int c = 0; c < channels; ++c) frame[c] = v;
    }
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
        std::vector<float> frame(static_cast<std::size_t>(sound.channels));
        for (std::uint64_t n = before; n < due; ++n) {
            if (r.position >= sound.frames) {
                if (!r.loop) break;
                r.position = 0;
            }
            captureFrame(r, sound.channels, frame.data());
            for (int c = 0; c < sound.channels; ++c)
                writeFloat(sound, r.position * static_cast<std::uint64_t>(sound.channels) + static_cast<std::uint64_t>(c), frame[static_cast<std::size_t>(c)]);
            ++r.position;
        }
        if (!r.loop && r.position >= sound.frames) r.active = false;  // a one-pass recording stops at the end
    }
}

}  // namespace audiokit

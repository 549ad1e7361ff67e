/*
 * Gives tests a fresh audio system for each case, plus helpers that make a signal, play it and
 * measure the result. A typical test builds samples with sine, wraps them as a sound with
 * soundFrom, starts a channel, pulls the mix with render and checks it with peak or toneFrequency.
 * Nothing is mixed until render is called, so a test decides exactly how many frames pass.
 */
#pragma once
// An offline system at 44100 Hz stereo, and the signals tests play through it.

#include "External/audiokit/System.h"
#include "External/audiokit/output/Wav.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

namespace audiokit::test {

inline std::vector<float> sine(float frequency, int rate, std::size_t frames, float amplitude = 1.0f) {
    std::vector<float> out(frames);
    for (std::size_t i = 0; i < frames; ++i)
        out[i] = amplitude * static_cast<float>(std::sin(2.0 * std::numbers::pi * frequency * static_cast<double>(i) / rate));
    return out;
}

inline float peak(const std::vector<float>& interleaved, int channels, int channel, std::size_t from = 0) {
    float best = 0.0f;
    // Starts at one channel's sample in frame from and steps a whole frame: the right side of a
    // stereo mix from frame 1024 begins at index 2049.
    for (std::size_t i = from * channels + channel; i < interleaved.size(); i += channels)
        best = std::max(best, std::fabs(interleaved[i]));
    return best;
}

// The frequency of a steady tone, from its zero crossings.
inline double toneFrequency(const std::vector<float>& interleaved, int channels, int rate, std::size_t from) {
    std::size_t first = 0, last = 0, crossings = 0;
    float previous = interleaved[from * channels];
    for (std::size_t f = from + 1; f < interleaved.size() / channels; ++f) {
        const float v = interleaved[f * channels];
        // Counts only rising crossings, one a period. Three at frames 45, 89 and 133 span two
        // periods, so at 44100 Hz the result is 2 * 44100 / 88, about 1002 Hz. Fewer than two give
        // 0.
        if (previous < 0.0f && v >= 0.0f) {
            if (crossings == 0) first = f;
            last = f;
            ++crossings;
        }
        previous = v;
    }
    return crossings > 1 ? (crossings - 1) * static_cast<double>(rate) / static_cast<double>(last - first) : 0.0;
}

class KitFixture : public ::testing::Test {
protected:
    void SetUp() override {
        OfflineSettings settings;
        SetOfflineForTests(&settings);
        ASSERT_EQ(System_Create(&system), Ok);
        ASSERT_EQ(system.init(100, 0, nullptr), Ok);
    }
    void TearDown() override {
        // The system goes first, while offline mode is still set.
        system.release();
        SetOfflineForTests(nullptr);
    }

    // A sound from float samples, through the WAV reader.
    Sound soundFrom(const std::vector<float>& samples, int channels = 1, int rate = 44100,
                    std::uint32_t extraMode = mode::TwoD, SampleEncoding encoding = SampleEncoding::Float32) {
        // Kept in a member so the memory outlives this call; the next soundFrom replaces it.
        bytes = EncodeWav(samples, channels, rate, encoding);
        CreateSoundInfo info;
        info.length = static_cast<unsigned>(bytes.size());
        Sound sound;
        EXPECT_EQ(system.createSound(reinterpret_cast<const char*>(bytes.data()), mode::OpenMemory | extraMode, &info,
                                     &sound),
                  Ok);
        return sound;
    }

    std::vector<float> render(std::size_t frames) {
        // Two floats a frame, left then right.
        std::vector<float> out(frames * 2);
        EXPECT_EQ(system.render(frames, out.data()), Ok);
        return out;
    }

    System system;
    std::vector<std::uint8_t> bytes;
};

}  // namespace audiokit::test

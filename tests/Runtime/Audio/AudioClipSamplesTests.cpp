/*
 * Checks how clips hand out their samples as floats and take them back, both for clips loaded from
 * 16-bit WAV bytes and for clips made of floats. Two helpers build the clips, and the base fixture
 * keeps them until teardown, so tests can hold plain references. Offsets count frames, while the
 * lengths passed to GetData and SetData count single samples across the channels. Output arrays
 * start at 9.0f, a value no clip here holds, so an element that was not written stands out.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/Runtime/Audio/AudioClipTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"

class AudioClipSamplesTest : public AudioClipTestBase
{
protected:
    AudioClip& Wav16(const std::vector<std::int16_t>& samples, int channels)
    {
        StoredClip stored;
        stored.data = MakeWav16(samples, channels, 8000);
        return LoadClip(stored);
    }
    // A script clip of float samples, filled once (silent without a script).
    AudioClip& FloatClip(int frames, int channels)
    {
        AudioClip& clip = Keep(NewTestObject<AudioClip>());
        clip.CreateUserSound("floats", frames, channels, 8000, false, false);
        return clip;
    }
};

TEST_F(AudioClipSamplesTest, SixteenBitSamplesReadAtFullScale)
{
    // Full scale is 32768: 0x7FFF gives 32767 / 32768 = 0.999969482, -0x8000 gives exactly -1 and
    // 16384 gives 0.5.
    AudioClip& clip = Wav16({0x7FFF, -0x8000, 0, 16384}, 1);
    std::vector<float> data(4, 9.0f);
    clip.GetData(data.data(), data.size(), 0);
    EXPECT_FLOAT_EQ(data[0], 0.999969482f);
    EXPECT_FLOAT_EQ(data[1], -1.0f);
    EXPECT_FLOAT_EQ(data[2], 0.0f);
    EXPECT_FLOAT_EQ(data[3], 0.5f);

    // Both values are whole 16-bit steps (16384 and -8192), so they come back exactly. Offset 1
    // leaves samples 0 and 3 as they were.
    const float half[] = {0.5f, -0.25f};
    clip.SetData(half, 2, 1);
    clip.GetData(data.data(), data.size(), 0);
    EXPECT_EQ(data, (std::vector<float>{0.999969482f, 0.5f, -0.25f, 0.5f}));
}

TEST_F(AudioClipSamplesTest, FloatClipsRoundTripAndWrapPastTheEnd)
{
    AudioClip& clip = FloatClip(4, 2);
    const std::vector<float> written = {0.1f, -0.2f, 0.3f, -0.4f, 0.5f, -0.6f};
    // Three frames from frame 3 fill the last frame, then the first two.
    clip.SetData(written.data(), written.size(), 3);
    std::vector<float> whole(8, 9.0f);
    clip.GetData(whole.data(), whole.size(), 0);
    EXPECT_EQ(whole, (std::vector<float>{0.3f, -0.4f, 0.5f, -0.6f, 0.0f, 0.0f, 0.1f, -0.2f}));
    std::vector<float> wrapped(6, 9.0f);
    clip.GetData(wrapped.data(), wrapped.size(), 3);
    EXPECT_EQ(wrapped, written);
}

TEST_F(AudioClipSamplesTest, StreamsAndBadOffsetsLeaveTheArrayAlone)
{
    AudioClip& streamed = Keep(NewTestObject<AudioClip>());
    streamed.CreateUserSound("live", 100, 1, 8000, false, true);
    AudioClip& clip = FloatClip(4, 1);
    AudioClip& empty = Keep(NewTestObject<AudioClip>());
    // Kept in a named string because the table below holds only its c_str() pointer.
    const std::string invalid = audiokit::ErrorString(audiokit::ErrInvalidParameter);
    // Offset 4 equals the frame count, so 3 is the last valid offset. A null message means that
    // nothing may be logged.
    const struct
    {
        const char* name;
        AudioClip* clip;
        int offset;
        const char* message;
    } cases[] = {
        {"stream", &streamed, 0, "Cannot get data from streamed sample"},
        {"negative offset", &clip, -1, invalid.c_str()},
        {"huge offset", &clip, 0x7FFFFFFF, invalid.c_str()},
        {"past the end", &clip, 4, invalid.c_str()},
        {"no sound", &empty, 0, nullptr},
    };
    for (const auto& c : cases)
    {
        LogCapture log;
        std::vector<float> data(2, 9.0f);
        c.clip->GetData(data.data(), data.size(), c.offset);
        EXPECT_EQ(data, std::vector<float>(2, 9.0f)) << c.name;
        if (c.message != nullptr)
            EXPECT_TRUE(log.Contains(c.message)) << c.name;
        else
            EXPECT_EQ(log.Count(), 0u) << c.name;
    }
    LogCapture log;
    const float one = 1.0f;
    streamed.SetData(&one, 1, 0);
    EXPECT_TRUE(log.Contains("Cannot set data on streamed sample"));
}

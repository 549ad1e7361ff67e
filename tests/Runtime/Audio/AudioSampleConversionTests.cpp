/*
 * Checks sample conversion to and from float. The format number picks the layout: 1 to 4 are
 * signed little-endian integers of that many bytes, 5 is a four-byte float. Both functions take
 * the start and end of the source, then the destination, which the caller must size.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Runtime/Audio/AudioSampleConversion.h"
#include "tests/Runtime/Threads/LogCapture.h"

TEST(AudioSampleConversion, ReadsEveryIntegerFormatAtItsFullScale)
{
    const struct
    {
        int format;
        std::vector<std::uint8_t> bytes;
        float expected;
    } cases[] = {
        {1, {0x7F}, 127.0f / 128.0f},
        {1, {0x80}, -1.0f},
        {2, {0xFF, 0x7F}, 0.999969482f},
        {2, {0x00, 0x80}, -1.0f},
        {3, {0x00, 0x00, 0x80}, -1.0f},
        {3, {0xFF, 0xFF, 0x7F}, 8388607.0f / 8388608.0f},
        {4, {0x00, 0x00, 0x00, 0x80}, -1.0f},
        {4, {0x00, 0x00, 0x00, 0x40}, 0.5f},
    };
    // Integers are divided by 2^(bits - 1), so 0x80 gives exactly -1 while 0x7F gives 127/128,
    // just short of 1.
    for (const auto& c : cases)
    {
        float value = 42.0f;
        ConvertToFloat(c.format, c.bytes.data(), c.bytes.data() + c.bytes.size(), &value);
        EXPECT_FLOAT_EQ(value, c.expected) << c.format;
    }
}

TEST(AudioSampleConversion, WritesTruncateTowardZeroAndSaturateAtFullScale)
{
    const struct
    {
        int format;
        float value;
        std::vector<std::uint8_t> expected;
    } cases[] = {
        {2, 0.5f, {0x00, 0x40}},         {1, -0.25f, {0xE0}},        {1, 1.0f, {0x7F}},
        {2, 1.0f, {0xFF, 0x7F}},         {2, -1.5f, {0x00, 0x80}},   {1, -0.00390625f, {0x00}},
        {3, -1.0f, {0x00, 0x00, 0x80}},  {3, 1.0f, {0xFF, 0xFF, 0x7F}},
        {4, 2.0f, {0xFF, 0xFF, 0xFF, 0x7F}},
    };
    // Values are scaled by the same power of two. In format 1, -0.00390625 * 128 is -0.5, which
    // truncates to 0, and 1.0 would be 128, so it is held at 127.
    for (const auto& c : cases)
    {
        // One extra byte of 0xAA shows whether the conversion wrote too far.
        std::vector<std::uint8_t> stored(c.expected.size() + 1, 0xAA);
        ConvertFromFloat(c.format, &c.value, &c.value + 1, stored.data());
        EXPECT_EQ(std::vector<std::uint8_t>(stored.begin(), stored.end() - 1), c.expected) << c.format << " " << c.value;
        EXPECT_EQ(stored.back(), 0xAA) << "wrote past the sample";
    }
}

TEST(AudioSampleConversion, FloatsRoundTripExactly)
{
    const std::vector<float> values = {0.0f, -1.0f, 0.123456789f, 1.5f, -3e-8f};
    std::vector<std::uint8_t> stored(values.size() * 4);
    ConvertFromFloat(5, values.data(), values.data() + values.size(), stored.data());
    std::vector<float> read(values.size());
    ConvertToFloat(5, stored.data(), stored.data() + stored.size(), read.data());
    // Exact equality holds because format 5 neither scales nor clamps: 1.5 comes back as 1.5.
    EXPECT_EQ(read, values);
}

TEST(AudioSampleConversion, UnknownFormatsWriteNothingAndOnlyReadingComplains)
{
    LogCapture log;
    std::uint8_t bytes[4] = {1, 2, 3, 4};
    float value = 7.0f;
    ConvertToFloat(6, bytes, bytes + 4, &value);
    EXPECT_EQ(value, 7.0f);
    EXPECT_TRUE(log.Contains("Conversion from this format NOT supported"));
    ConvertFromFloat(0, &value, &value + 1, bytes);
    EXPECT_EQ(bytes[0], 1);
    // Still one message, so the write with format 0 was silent.
    EXPECT_EQ(log.Count(), 1u);
}

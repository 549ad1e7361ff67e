/*
 * Converts colours between float and byte channels and blends them, treating alpha like the other
 * channels.
 */
#include "Runtime/Geometry/ColorRGBA.h"

#include <algorithm>

namespace
{
uint8_t ChannelToByte(float channel)
{
    // Written so that a non-number lands on 0: converting it to a byte is undefined.
    const float clamped = channel > 0.0f ? std::min(channel, 1.0f) : 0.0f;
    // Adding a half makes the truncating cast round to nearest: 0.5 becomes 128 and 1 becomes 255.
    return static_cast<uint8_t>(clamped * 255.0f + 0.5f);
}

float ByteToChannel(uint8_t byte)
{
    return byte / 255.0f;
}
}

ColorRGBAf ColorRGBAf::FromBytes(const ColorRGBA32& bytes)
{
    return ColorRGBAf(ByteToChannel(bytes.r), ByteToChannel(bytes.g), ByteToChannel(bytes.b), ByteToChannel(bytes.a));
}

ColorRGBA32 ColorRGBABytes::FromColorRGBA(const ColorRGBAf& color)
{
    return ColorRGBA32(ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b), ChannelToByte(color.a));
}

ColorRGBAf LerpColor(const ColorRGBAf& a, const ColorRGBAf& b, float t)
{
    // t is not clamped, so values outside 0 to 1 extrapolate past a or b.
    const float s = 1.0f - t;
    return ColorRGBAf(s * a.r + t * b.r, s * a.g + t * b.g, s * a.b + t * b.b, s * a.a + t * b.a);
}

/*
 * Converts single pixels between packed words, laid out by channel masks, and 8 bits per channel.
 * Bytes are assembled and written lowest first, whatever the host's byte order.
 */
#include "External/pixelkit/PixelFormat.h"

#include <bit>

namespace pixelkit
{
namespace
{
std::uint8_t Extract(std::uint32_t word, std::uint32_t mask, std::uint8_t absent)
{
    if (mask == 0)
        return absent;
    // The shifted mask is the channel's largest value, and adding half of it rounds to nearest. In
    // a 5-bit channel 16 becomes (16 * 255 + 15) / 31 = 132, and Insert turns 132 back into 16.
    const std::uint32_t maximum = mask >> std::countr_zero(mask);
    const std::uint32_t value = (word & mask) >> std::countr_zero(mask);
    return std::uint8_t((value * 255 + maximum / 2) / maximum);
}

std::uint32_t Insert(std::uint8_t value, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const std::uint32_t maximum = mask >> std::countr_zero(mask);
    return ((value * maximum + 127) / 255) << std::countr_zero(mask);
}
} // namespace

PixelFormat PixelFormat::Packed(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                                std::uint32_t alpha)
{
    PixelFormat format;
    format.bits = bits;
    format.redMask = red;
    format.greenMask = green;
    format.blueMask = blue;
    format.alphaMask = alpha;
    return format;
}

PixelFormat PixelFormat::Float(int bits)
{
    PixelFormat format;
    format.bits = bits;
    format.isFloat = true;
    return format;
}

Pixel ReadPixel(const PixelFormat& format, const std::uint8_t* source)
{
    std::uint32_t word = 0;
    for (int i = 0; i < format.BytesPerPixel(); ++i)
        word |= std::uint32_t(source[i]) << (8 * i);
    // An alpha-only format reads as white, while a single missing colour beside others reads as 0.
    // Missing alpha means opaque.
    const bool hasColour = format.redMask | format.greenMask | format.blueMask;
    const std::uint8_t missingColour = hasColour ? 0 : 255;
    return {Extract(word, format.redMask, missingColour), Extract(word, format.greenMask, missingColour),
            Extract(word, format.blueMask, missingColour), Extract(word, format.alphaMask, 255)};
}

void WritePixel(const PixelFormat& format, const Pixel& pixel, std::uint8_t* destination)
{
    // Channels without a mask add nothing, so their values are dropped.
    const std::uint32_t word = Insert(pixel.r, format.redMask) | Insert(pixel.g, format.greenMask) |
                               Insert(pixel.b, format.blueMask) | Insert(pixel.a, format.alphaMask);
    for (int i = 0; i < format.BytesPerPixel(); ++i)
        destination[i] = std::uint8_t(word >> (8 * i));
}
} // namespace pixelkit

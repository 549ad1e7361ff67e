#pragma once

#include <cstdint>

namespace pixelkit
{
// A packed pixel: a little-endian word of `bits` bits whose channels sit under
// the masks. A format with no colour masks reads as white; one with no alpha
// mask as opaque. Floating-point formats are described but never converted.
struct PixelFormat
{
    int bits = 0;
    std::uint32_t redMask = 0;
    std::uint32_t greenMask = 0;
    std::uint32_t blueMask = 0;
    std::uint32_t alphaMask = 0;
    bool isFloat = false;

    static PixelFormat Packed(int bits, std::uint32_t red, std::uint32_t green, std::uint32_t blue,
                              std::uint32_t alpha);
    static PixelFormat Float(int bits);

    bool IsEmpty() const { return bits == 0; }
    int BytesPerPixel() const { return bits / 8; }
};

// One pixel as four bytes r, g, b, a.
struct Pixel
{
    std::uint8_t r, g, b, a;
};

Pixel ReadPixel(const PixelFormat& format, const std::uint8_t* source);
void WritePixel(const PixelFormat& format, const Pixel& pixel, std::uint8_t* destination);
} // namespace pixelkit

#pragma once

#include <cstddef>
#include <cstdint>

#include "External/pixelkit/PixelFormat.h"

namespace pixelkit
{
// Rows of pixels `pitch` bytes apart, starting at `data`.
struct Surface
{
    int width = 0;
    int height = 0;
    int pitch = 0;
    PixelFormat format;
    std::uint8_t* data = nullptr;

    std::uint8_t* PixelAt(int x, int y) const
    {
        return data + static_cast<std::ptrdiff_t>(y) * pitch + static_cast<std::ptrdiff_t>(x) * format.BytesPerPixel();
    }
};

enum class BlitMode
{
    // Converts the overlapping region (from the first row and column of both) only.
    Copy = 0,
    // Scales to the destination's size, nearest source pixel.
    ScalePoint = 1,
    // Scales to the destination's size, bilinear filtering.
    ScaleBilinear = 2,
};

enum class BlitResult
{
    Done,
    // Nothing to do: a surface without data or of an empty format.
    Skipped,
    // Floating-point surfaces are not converted; nothing was copied.
    FloatUnsupported,
};

BlitResult Blit(const Surface& destination, const Surface& source, BlitMode mode);
// Converts source into destination with its first pixel at (x, y), clipped.
BlitResult BlitAt(const Surface& destination, int x, int y, const Surface& source);
// Swaps the first row with the last, and so on, in place.
void FlipRows(const Surface& surface);
} // namespace pixelkit

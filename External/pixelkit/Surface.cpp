/*
 * Copies, scales and flips the pixels of surfaces whose formats may differ. Blit and BlitAt first
 * ask Check whether the pair can be converted, then run a loop that reads each source pixel as r,
 * g, b, a and writes it in the destination's format. These loops test no bounds themselves, so the
 * callers clip the rectangle or rule out empty sizes first. FlipRows stands apart: it moves raw
 * bytes within one surface and needs no conversion.
 */
#include "External/pixelkit/Surface.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace pixelkit
{
namespace
{
BlitResult Check(const Surface& destination, const Surface& source)
{
    // Tested before the float check, so a pair with missing data reports Skipped even when a
    // format is floating-point.
    if (!destination.data || !source.data || destination.format.IsEmpty() || source.format.IsEmpty())
        return BlitResult::Skipped;
    if (destination.format.isFloat || source.format.isFloat)
        return BlitResult::FloatUnsupported;
    return BlitResult::Done;
}

void ConvertRect(const Surface& destination, int toX, int toY, const Surface& source, int fromX, int fromY,
                 int width, int height)
{
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            WritePixel(destination.format, ReadPixel(source.format, source.PixelAt(fromX + x, fromY + y)),
                       destination.PixelAt(toX + x, toY + y));
}

void ScalePoint(const Surface& destination, const Surface& source)
{
    for (int y = 0; y < destination.height; ++y)
    {
        // Multiplies before dividing, in 64 bits so that the product cannot overflow, and rounds
        // down. Scaling 4 rows to 2 reads rows 0 and 2; scaling 2 rows to 4 reads 0, 0, 1, 1.
        const int sy = int(std::int64_t(y) * source.height / destination.height);
        for (int x = 0; x < destination.width; ++x)
        {
            const int sx = int(std::int64_t(x) * source.width / destination.width);
            WritePixel(destination.format, ReadPixel(source.format, source.PixelAt(sx, sy)),
                       destination.PixelAt(x, y));
        }
    }
}

// Source sample position of a destination pixel's centre, split into the
// lower index and the weight of the next one.
struct Tap
{
    int index;
    int next;
    float weight;
};

Tap TapFor(int destinationIndex, int destinationSize, int sourceSize)
{
    // The half-pixel shifts line up pixel centres instead of corners. Scaling 2 pixels to 4, index
    // 1 gives 1.5 * 2 / 4 - 0.5 = 0.25, a mix of 75% of pixel 0 and 25% of pixel 1. Index 0 gives
    // -0.25, which is raised to 0 because no pixel lies before the first.
    const float position =
        std::max(0.0f, (destinationIndex + 0.5f) * float(sourceSize) / float(destinationSize) - 0.5f);
    // At the far edge both taps settle on the last pixel. In the same example index 3 gives 1.25,
    // so index and next are both 1 and the weight mixes that pixel with itself.
    const int index = std::min(int(position), sourceSize - 1);
    return {index, std::min(index + 1, sourceSize - 1), position - float(index)};
}

// Blends a with b and c with d by tx, then the two results by ty. With weights from 0 to 1 the
// result stays within 0..255, so it fits the byte after rounding.
std::uint8_t Mix(std::uint8_t a, std::uint8_t b, std::uint8_t c, std::uint8_t d, float tx, float ty)
{
    const float top = a + (b - a) * tx;
    const float bottom = c + (d - c) * tx;
    return std::uint8_t(std::lround(top + (bottom - top) * ty));
}

void ScaleBilinear(const Surface& destination, const Surface& source)
{
    for (int y = 0; y < destination.height; ++y)
    {
        const Tap ty = TapFor(y, destination.height, source.height);
        for (int x = 0; x < destination.width; ++x)
        {
            const Tap tx = TapFor(x, destination.width, source.width);
            // In these names the first digit is the step in x and the second the step in y,
            // matching the a, b, c, d order of Mix.
            const Pixel p00 = ReadPixel(source.format, source.PixelAt(tx.index, ty.index));
            const Pixel p10 = ReadPixel(source.format, source.PixelAt(tx.next, ty.index));
            const Pixel p01 = ReadPixel(source.format, source.PixelAt(tx.index, ty.next));
            const Pixel p11 = ReadPixel(source.format, source.PixelAt(tx.next, ty.next));
            const Pixel mixed = {Mix(p00.r, p10.r, p01.r, p11.r, tx.weight, ty.weight),
                                 Mix(p00.g, p10.g, p01.g, p11.g, tx.weight, ty.weight),
                                 Mix(p00.b, p10.b, p01.b, p11.b, tx.weight, ty.weight),
                                 Mix(p00.a, p10.a, p01.a, p11.a, tx.weight, ty.weight)};
            WritePixel(destination.format, mixed, destination.PixelAt(x, y));
        }
    }
}
} // namespace

BlitResult Blit(const Surface& destination, const Surface& source, BlitMode mode)
{
    const BlitResult check = Check(destination, source);
    if (check != BlitResult::Done)
        return check;
    // The scalers divide by the destination size and use the source size minus one as the last
    // index, so all four must be positive.
    if (destination.width <= 0 || destination.height <= 0 || source.width <= 0 || source.height <= 0)
        return BlitResult::Skipped;
    switch (mode)
    {
    case BlitMode::Copy:
        ConvertRect(destination, 0, 0, source, 0, 0, std::min(destination.width, source.width),
                    std::min(destination.height, source.height));
        break;
    case BlitMode::ScalePoint:
        ScalePoint(destination, source);
        break;
    case BlitMode::ScaleBilinear:
        ScaleBilinear(destination, source);
        break;
    }
    return BlitResult::Done;
}

BlitResult BlitAt(const Surface& destination, int x, int y, const Surface& source)
{
    const BlitResult check = Check(destination, source);
    if (check != BlitResult::Done)
        return check;
    // A negative position skips into the source instead. With x = -3, a source 10 wide and a
    // destination 8 wide, the copy runs from source column 3 to destination column 0 and is min(10
    // - 3, 8 - 0) = 7 wide.
    const int fromX = std::max(0, -x), fromY = std::max(0, -y);
    const int toX = std::max(0, x), toY = std::max(0, y);
    const int width = std::min(source.width - fromX, destination.width - toX);
    const int height = std::min(source.height - fromY, destination.height - toY);
    // A source wholly outside the destination leaves a size of zero or less; nothing is written
    // and the result is still Done.
    if (width > 0 && height > 0)
        ConvertRect(destination, toX, toY, source, fromX, fromY, width, height);
    return BlitResult::Done;
}

void FlipRows(const Surface& surface)
{
    if (!surface.data || surface.height < 2)
        return;
    const std::size_t rowBytes = std::size_t(surface.width) * surface.format.BytesPerPixel();
    std::vector<std::uint8_t> row(rowBytes);
    // An odd height leaves its middle row in place. Only the pixel bytes are swapped, not any
    // padding up to the pitch.
    for (int top = 0, bottom = surface.height - 1; top < bottom; ++top, --bottom)
    {
        std::memcpy(row.data(), surface.PixelAt(0, top), rowBytes);
        std::memcpy(surface.PixelAt(0, top), surface.PixelAt(0, bottom), rowBytes);
        std::memcpy(surface.PixelAt(0, bottom), row.data(), rowBytes);
    }
}
} // namespace pixelkit

/*
 * Checks pixel conversion and the blit functions on buffers small enough to work out by hand. The
 * tests own their bytes in vectors, wrap them with SurfaceOf and compare the bytes after the call.
 * Multi-byte pixels are little-endian words, so the mask 0xFF names the first byte in memory.
 */
#include "External/pixelkit/Surface.h"

#include <gtest/gtest.h>

#include <vector>

using namespace pixelkit;

namespace
{
const PixelFormat kRGBA = PixelFormat::Packed(32, 0xFF, 0xFF00, 0xFF0000, 0xFF000000);
const PixelFormat kARGB = PixelFormat::Packed(32, 0xFF00, 0xFF0000, 0xFF000000, 0xFF);
const PixelFormat kRGB565 = PixelFormat::Packed(16, 0xF800, 0x07E0, 0x001F, 0);
const PixelFormat kARGB4444 = PixelFormat::Packed(16, 0x0F00, 0x00F0, 0x000F, 0xF000);
const PixelFormat kAlpha8 = PixelFormat::Packed(8, 0, 0, 0, 0xFF);

// The surface borrows the vector's storage, so the vector must outlive it and must not be resized
// meanwhile. Rows are packed without padding: the third value is the row length in bytes.
Surface SurfaceOf(std::vector<std::uint8_t>& bytes, int width, int height, const PixelFormat& format)
{
    return {width, height, width * format.BytesPerPixel(), format, bytes.data()};
}
} // namespace

// Each row is checked in both directions, so its colour has to survive the round trip. The
// kARGB4444 bytes 5A F0 form 0xF05A: green 5 and blue 10 widen to 85 and 170. A zero mask reads as
// 255, which makes kRGB565 opaque and kAlpha8 white.
TEST(PixelkitFormats, ConvertsThroughTheChannelMasks)
{
    struct Case
    {
        PixelFormat format;
        std::vector<std::uint8_t> bytes;
        Pixel expected;
    } const cases[] = {
        {kARGB, {0x40, 0x10, 0x20, 0x30}, {0x10, 0x20, 0x30, 0x40}},
        {kRGB565, {0x00, 0xF8}, {255, 0, 0, 255}},
        {kRGB565, {0xE0, 0x07}, {0, 255, 0, 255}},
        {kARGB4444, {0x5A, 0xF0}, {0, 85, 170, 255}},
        {kAlpha8, {0x7F}, {255, 255, 255, 0x7F}},
    };
    for (const Case& c : cases)
    {
        const Pixel p = ReadPixel(c.format, c.bytes.data());
        EXPECT_EQ((std::vector<int>{p.r, p.g, p.b, p.a}),
                  (std::vector<int>{c.expected.r, c.expected.g, c.expected.b, c.expected.a}));
        std::vector<std::uint8_t> written(c.bytes.size());
        WritePixel(c.format, c.expected, written.data());
        EXPECT_EQ(written, c.bytes);
    }
}

TEST(PixelkitBlit, CopyConvertsOnlyTheOverlap)
{
    std::vector<std::uint8_t> source = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}; // 3x1 RGBA
    std::vector<std::uint8_t> target(2 * 2 * 4, 0xEE);                          // 2x2 ARGB
    ASSERT_EQ(Blit(SurfaceOf(target, 2, 2, kARGB), SurfaceOf(source, 3, 1, kRGBA), BlitMode::Copy), BlitResult::Done);
    // The overlap is 2x1: pixel 1,2,3,4 becomes 4,1,2,3, the third source pixel is dropped, and
    // the second target row keeps its filler.
    const std::vector<std::uint8_t> expected = {4, 1, 2, 3, 8, 5, 6, 7, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE, 0xEE};
    EXPECT_EQ(target, expected);
}

TEST(PixelkitBlit, ScalesWithPointAndBilinearSampling)
{
    std::vector<std::uint8_t> source = {0, 0, 0, 0, 200, 200, 200, 200}; // 2x1 RGBA
    std::vector<std::uint8_t> point(4 * 4), bilinear(4 * 4);
    Blit(SurfaceOf(point, 4, 1, kRGBA), SurfaceOf(source, 2, 1, kRGBA), BlitMode::ScalePoint);
    Blit(SurfaceOf(bilinear, 4, 1, kRGBA), SurfaceOf(source, 2, 1, kRGBA), BlitMode::ScaleBilinear);
    EXPECT_EQ(point[0], 0);
    EXPECT_EQ(point[4], 0);
    EXPECT_EQ(point[8], 200);
    EXPECT_EQ(point[12], 200);
    EXPECT_EQ(bilinear[0], 0);
    // Pixel centres are mapped: target pixel 1 falls at (1 + 0.5) * 2 / 4 - 0.5 = 0.25 in the
    // source, giving 200 * 0.25 = 50.
    EXPECT_EQ(bilinear[4], 50);
    EXPECT_EQ(bilinear[8], 150);
    EXPECT_EQ(bilinear[12], 200);
}

TEST(PixelkitBlit, BlitAtClipsToTheDestination)
{
    std::vector<std::uint8_t> source(2 * 2, 9); // 2x2 Alpha8
    std::vector<std::uint8_t> target(3 * 3, 0);
    // Only the source's lower left pixel lands inside the target, at column 2 of row 0.
    BlitAt(SurfaceOf(target, 3, 3, kAlpha8), 2, -1, SurfaceOf(source, 2, 2, kAlpha8));
    EXPECT_EQ(target, (std::vector<std::uint8_t>{0, 0, 9, 0, 0, 0, 0, 0, 0}));
}

TEST(PixelkitBlit, RefusesFloatAndSkipsMissingData)
{
    std::vector<std::uint8_t> source(16, 1), target(16, 0);
    EXPECT_EQ(Blit(SurfaceOf(target, 1, 1, kRGBA), SurfaceOf(source, 1, 1, PixelFormat::Float(128)), BlitMode::Copy),
              BlitResult::FloatUnsupported);
    Surface empty = SurfaceOf(source, 1, 1, kRGBA);
    empty.data = nullptr;
    EXPECT_EQ(Blit(SurfaceOf(target, 1, 1, kRGBA), empty, BlitMode::Copy), BlitResult::Skipped);
    EXPECT_EQ(Blit(SurfaceOf(target, 1, 1, kRGBA), SurfaceOf(source, 1, 1, PixelFormat{}), BlitMode::Copy),
              BlitResult::Skipped);
    // Covers all three calls above: neither a refusal nor a skip may write to the target.
    EXPECT_EQ(target, std::vector<std::uint8_t>(16, 0));
}

TEST(PixelkitBlit, FlipRowsSwapsTopAndBottom)
{
    std::vector<std::uint8_t> rows = {1, 2, 3};
    FlipRows(SurfaceOf(rows, 1, 3, kAlpha8));
    EXPECT_EQ(rows, (std::vector<std::uint8_t>{3, 2, 1}));
}

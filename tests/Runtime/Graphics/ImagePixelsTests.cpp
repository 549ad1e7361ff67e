/*
 * Covers reading and writing single pixels and blocks straight in image memory, with tiny images
 * whose bytes are written out by hand. Coordinates outside the image are wrapped or clamped for
 * single pixels, while blocks must lie inside it. Refused calls are checked by the message they
 * log, and the tests for bad blocks make a new log capture per case so that an earlier message
 * cannot satisfy a later one.
 */
#include "Runtime/Graphics/ImagePixels.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// 2x2 RGBA32, bottom row first: bottom-left red, bottom-right green,
// top-left blue, top-right white.
const std::vector<std::uint8_t> kQuad = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
} // namespace

TEST(ImagePixels, TextureWrapRepeatsOrClamps)
{
    struct Case
    {
        // Repeat must give a result from 0 up even for negative input: -5 in 4 is 3, where the
        // plain % operator would give -1. A size of 0 gives 0 in both modes, without a division by
        // zero and without clamping to -1.
        int coordinate, size, mode, expected;
    } const cases[] = {
        {-1, 4, kTexWrapRepeat, 3}, {-5, 4, kTexWrapRepeat, 3}, {9, 4, kTexWrapRepeat, 1}, {3, 0, kTexWrapRepeat, 0},
        {-1, 4, kTexWrapClamp, 0},  {9, 4, kTexWrapClamp, 3},   {2, 0, kTexWrapClamp, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextureWrap(c.coordinate, c.size, c.mode), c.expected) << c.coordinate << " in " << c.size;
}

TEST(ImagePixels, GetPixelReadsEachByteOrderAndWrapsOutsideCoordinates)
{
    const std::uint8_t bytes[4] = {10, 20, 30, 40};
    // The same four bytes are read in different orders: ARGB32 takes 10 as alpha, BGRA32 takes it
    // as blue. Formats without alpha read as 255, and Alpha8 reads as white with the stored alpha.
    EXPECT_EQ(GetImagePixel(bytes, 1, 1, kTexFormatARGB32, 0, 0, 0), ColorRGBA32(20, 30, 40, 10));
    EXPECT_EQ(GetImagePixel(bytes, 1, 1, kTexFormatBGRA32, 0, 0, 0), ColorRGBA32(30, 20, 10, 40));
    EXPECT_EQ(GetImagePixel(bytes, 1, 1, kTexFormatRGB24, 0, 0, 0), ColorRGBA32(10, 20, 30, 255));
    EXPECT_EQ(GetImagePixel(bytes, 1, 1, kTexFormatAlpha8, 0, 0, 0), ColorRGBA32(255, 255, 255, 10));
    // At x = -1 repeat takes the right pixel, green, and clamp the left one, red.
    EXPECT_EQ(GetImagePixel(kQuad.data(), 2, 2, kTexFormatRGBA32, kTexWrapRepeat, -1, 0), ColorRGBA32(0, 255, 0, 255));
    EXPECT_EQ(GetImagePixel(kQuad.data(), 2, 2, kTexFormatRGBA32, kTexWrapClamp, -1, 0), ColorRGBA32(255, 0, 0, 255));
}

TEST(ImagePixels, UnsupportedFormatsReadWhiteWithAnError)
{
    const std::uint8_t bytes[8] = {};
    LogCapture log;
    // An unsupported format still returns a colour, opaque white, so the caller cannot see the
    // failure from the result alone.
    EXPECT_EQ(GetImagePixel(bytes, 1, 1, kTexFormatRGB565, 0, 0, 0), ColorRGBA32(255, 255, 255, 255));
    EXPECT_EQ(GetImagePixelBilinear(bytes, 1, 1, kTexFormatETC_RGB4, 0, 0.5f, 0.5f), ColorRGBAf(1, 1, 1, 1));
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("Unsupported texture format - needs to be ARGB32, RGBA32, BGRA32, RGB24, Alpha8 or DXT"));
}

TEST(ImagePixels, BilinearAtTheFarCornerOfAClampedImageReadsTheTopRight)
{
    // The position is the coordinate times the size, so 1.0 * 2 = 2 lies past the last texel and
    // has to be clamped to 1.
    EXPECT_EQ(GetImagePixelBilinear(kQuad.data(), 2, 2, kTexFormatRGBA32, kTexWrapClamp, 1.0f, 1.0f),
              ColorRGBAf(1, 1, 1, 1));
    const ColorRGBAf centre = GetImagePixelBilinear(kQuad.data(), 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0.5f, 0.5f);
    EXPECT_EQ(centre, ColorRGBAf::FromBytes(ColorRGBA32(255, 255, 255, 255))); // texel (1,1) exactly
    // Here 0.25 * 2 = 0.5, halfway between the red and the green texel of the bottom row, so each
    // gives half of its colour.
    const ColorRGBAf between = GetImagePixelBilinear(kQuad.data(), 2, 2, kTexFormatRGBA32, kTexWrapClamp, 0.25f, 0.0f);
    EXPECT_FLOAT_EQ(between.r, 0.5f);
    EXPECT_FLOAT_EQ(between.g, 0.5f);
}

TEST(ImagePixels, BlockReadsRowByRowAndRefusesBadRectangles)
{
    std::vector<ColorRGBAf> out(4);
    ASSERT_TRUE(GetImagePixelBlock(kQuad.data(), 2, 2, kTexFormatRGBA32, 0, 0, 2, 2, out.data()));
    // The output runs along x first: entry 1 is the pixel right of the start, and entry 2 begins
    // the next row up.
    EXPECT_EQ(out[1], ColorRGBAf(0, 1, 0, 1));
    EXPECT_EQ(out[2], ColorRGBAf(0, 0, 1, 1));

    struct Case
    {
        int x, y, w, h;
        const char* message;
    } const cases[] = {
        {0, 0, 0, 1, "Width and height must be positive"},
        {-1, 0, 1, 1, "Texture rectangle is out of bounds (-1 < 0)"},
        {1, 0, 2, 1, "Texture rectangle is out of bounds (1 + 2 > 2)"},
        {-1, 1, 1, 2, "Texture rectangle is out of bounds (1 + 2 > 2)"}, // the last one found is told
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(GetImagePixelBlock(kQuad.data(), 2, 2, kTexFormatRGBA32, c.x, c.y, c.w, c.h, out.data()));
        // In the last case both x and y are out of bounds, and the message about y is the one
        // looked for.
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}

TEST(ImagePixels, SetPixelsWriteEachByteOrder)
{
    // Times 255 the channels are 51, 102, 153 and 204, whole numbers, so rounding does not blur
    // the comparison.
    const ColorRGBAf colour(0.2f, 0.4f, 0.6f, 0.8f);
    struct Case
    {
        int format;
        std::vector<std::uint8_t> bytes;
    } const cases[] = {
        {kTexFormatARGB32, {204, 51, 102, 153}},
        {kTexFormatRGBA32, {51, 102, 153, 204}},
        {kTexFormatRGB24, {51, 102, 153}},
        {kTexFormatAlpha8, {204}},
    };
    for (const Case& c : cases)
    {
        std::vector<std::uint8_t> block(c.bytes.size()), single(c.bytes.size());
        EXPECT_TRUE(SetImagePixelBlock(block.data(), 1, 1, c.format, 0, 0, 1, 1, 1, &colour));
        EXPECT_EQ(block, c.bytes);
        // In an image of one pixel the coordinates (5, -3) wrap to (0, 0). The buffers hold
        // exactly one pixel, so an unwrapped write would land outside them.
        SetImagePixel(ImageView(1, 1, int(single.size()), c.format, single.data()), 5, -3, kTexWrapRepeat, colour);
        EXPECT_EQ(single, c.bytes);
    }
}

TEST(ImagePixels, SetPixelBlockRefusesWhatItCannotWrite)
{
    std::vector<std::uint8_t> data(16, 0);
    const ColorRGBAf colours[4];
    struct Case
    {
        // The product 65536 * 65536 is 2^32, which becomes 0 in 32 bits and would then pass as
        // smaller than the 4 colours given. It must be refused like the case with 3 colours for 4
        // pixels.
        int format, x, y, w, h, count;
        const char* message;
    } const cases[] = {
        {kTexFormatDXT1, 0, 0, 1, 1, 4, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
        {kTexFormatRGBA32, 0, 0, -1, 1, 4, "Width and height must be positive"},
        {kTexFormatRGBA32, 0, 0, 2, 2, 3, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 0, 0, 65536, 65536, 4, "Array size must be at least width*height"},
        {kTexFormatRGBA32, 1, 1, 2, 2, 4, "Texture rectangle is out of bounds"},
        {kTexFormatRGB565, 0, 0, 1, 1, 4, "Unsupported texture format - needs to be ARGB32, RGBA32, RGB24 or Alpha8"},
    };
    for (const Case& c : cases)
    {
        LogCapture log;
        EXPECT_FALSE(SetImagePixelBlock(data.data(), 2, 2, c.format, c.x, c.y, c.w, c.h, c.count, colours));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    // The buffer is shared by all cases, so this shows that no refused call wrote anything, not
    // even the part of a rectangle that lies inside the image.
    EXPECT_EQ(data, std::vector<std::uint8_t>(16, 0));
}

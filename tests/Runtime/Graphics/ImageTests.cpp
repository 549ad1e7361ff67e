/*
 * Checks pixel storage and the operations that views perform on it. The ImageBuffer cases follow
 * its memory through allocation, resizing and conversion. The ImageView cases lay views over byte
 * vectors owned by the test and, where pixels may be written, compare the whole vector afterwards,
 * which catches stray writes as well as missing ones. Rows are stored bottom first, so index 0 is
 * the bottom left pixel. The last case checks a scalar colour function and touches no image.
 */
#include "Runtime/Graphics/Image.h"
#include "Runtime/Geometry/ColorSpace.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/Threads/LogCapture.h"

TEST(ImageBuffer, AllocatesOnlyImageCapableFormatsAndSizes)
{
    ImageBuffer rgba(3, 2, kTexFormatRGBA32);
    EXPECT_NE(rgba.GetImageData(), nullptr);
    EXPECT_EQ(rgba.GetRowBytes(), 12);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(rgba.GetImageData()) % 16, 0u);
    // A block-compressed format or a zero side leaves the buffer without memory, so a caller has
    // to test the pointer for null.
    EXPECT_EQ(ImageBuffer(3, 2, kTexFormatDXT1).GetImageData(), nullptr);
    EXPECT_EQ(ImageBuffer(0, 2, kTexFormatRGBA32).GetImageData(), nullptr);
}

TEST(ImageBuffer, SetImageReusesMemoryOnlyWhenAllowed)
{
    ImageBuffer image(4, 4, kTexFormatRGBA32);
    const std::uint8_t* memory = image.GetImageData();
    // The 2x2 image needs 16 of the 64 bytes already held, so the block stays while the row size
    // drops from 16 to 8.
    image.SetImage(2, 2, kTexFormatRGBA32, false);
    EXPECT_EQ(image.GetImageData(), memory);
    EXPECT_EQ(image.GetRowBytes(), 8);
    image.SetImage(2, 2, kTexFormatRGBA32, true); // same size now: kept
    EXPECT_EQ(image.GetImageData(), memory);
    // 256 bytes do not fit in the old 64, so the pointer may move and is only required to be
    // non-null.
    image.SetImage(8, 8, kTexFormatRGBA32, false);
    EXPECT_NE(image.GetImageData(), nullptr);
    EXPECT_EQ(image.GetWidth(), 8);
}

TEST(ImageBuffer, ReformatConvertsInPlace)
{
    ImageBuffer image(1, 1, kTexFormatRGBA32);
    const std::uint8_t rgba[4] = {10, 20, 30, 40};
    std::memcpy(image.GetImageData(), rgba, 4);
    image.ReformatImageIfNeeded(1, 1, kTexFormatARGB32);
    EXPECT_EQ(image.GetFormat(), kTexFormatARGB32);
    EXPECT_EQ(std::vector<std::uint8_t>(image.GetImageData(), image.GetImageData() + 4),
              (std::vector<std::uint8_t>{40, 10, 20, 30}));
}

TEST(ImageView, BlitCopyFillsTheBottomLeftOverlapOnly)
{
    std::vector<std::uint8_t> source = {1, 2, 3, 4, 5, 6}; // 2x1 RGB24
    std::vector<std::uint8_t> target(3 * 2, 0);            // 3x2 Alpha8... converted to alpha 255
    // The overlap is min(3, 2) by min(2, 1), so two bytes of row 0 change and the rest stay 0.
    ImageView(3, 2, 3, kTexFormatAlpha8, target.data()).BlitImage(ImageView(2, 1, 6, kTexFormatRGB24, source.data()));
    EXPECT_EQ(target, (std::vector<std::uint8_t>{255, 255, 0, 0, 0, 0}));
}

TEST(ImageView, FloatBlitIsRefusedWithItsMessage)
{
    std::vector<std::uint8_t> source(16, 0), target(4, 7);
    LogCapture log;
    ImageView(1, 1, 4, kTexFormatRGBA32, target.data()).BlitImage(ImageView(1, 1, 16, kTexFormatARGBFloat, source.data()));
    EXPECT_TRUE(log.Contains("Float blitting is not supported in the standalone player"));
    EXPECT_EQ(target, std::vector<std::uint8_t>(4, 7));
}

TEST(ImageView, SubImageIsClampedAndSharesRows)
{
    std::vector<std::uint8_t> pixels(4 * 3);
    const ImageView image(4, 3, 4, kTexFormatAlpha8, pixels.data());
    // The 5x5 request is cut to 4 - 3 = 1 by 3 - 1 = 2. The parent's row size is kept, so the
    // start is 1 * 4 + 3 = 7 bytes in.
    const ImageView sub = MakeSubImage(image, 3, 1, 5, 5);
    EXPECT_EQ(sub.GetWidth(), 1);
    EXPECT_EQ(sub.GetHeight(), 2);
    EXPECT_EQ(sub.GetRowBytes(), 4);
    EXPECT_EQ(sub.GetImageData(), pixels.data() + 7);
    const ImageView none = MakeSubImage(ImageView(4, 3, 4, kTexFormatAlpha8, nullptr), 0, 0, 2, 2);
    EXPECT_EQ(none.GetWidth(), 0);
    EXPECT_EQ(none.GetImageData(), nullptr);
}

TEST(ImageView, PadBorderRepeatsEdgePixels)
{
    std::vector<std::uint8_t> pixels = {1, 2, 0, 3, 4, 0, 0, 0, 0}; // 3x3, valid 2x2
    // Columns must be padded before rows: the top row copies 3, 4, 4 from the row below, including
    // its padded last pixel.
    PadImageBorder(ImageView(3, 3, 3, kTexFormatAlpha8, pixels.data()), 2, 2);
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{1, 2, 2, 3, 4, 4, 3, 4, 4}));
}

TEST(ImageView, MipMapsFollowLevelZero)
{
    // 4x2 Alpha8 of value 100 has levels 2x1 and 1x1 after it.
    std::vector<std::uint8_t> data(ComputeMipmapSize(4, 2, kTexFormatAlpha8), 0);
    // Averaging equal values gives the same value, so this proves that all 8 + 2 + 1 bytes are
    // filled, not how they are weighted.
    std::fill(data.begin(), data.begin() + 8, 100);
    CreateMipMap(data.data(), 4, 2, 1, kTexFormatAlpha8);
    EXPECT_EQ(data, std::vector<std::uint8_t>(11, 100));
}

TEST(ImageView, FlipSwapsRows)
{
    std::vector<std::uint8_t> pixels = {1, 1, 2, 2};
    ImageView(2, 2, 2, kTexFormatAlpha8, pixels.data()).FlipImageY();
    EXPECT_EQ(pixels, (std::vector<std::uint8_t>{2, 2, 1, 1}));
}

TEST(Image, LinearToGammaSpace)
{
    EXPECT_EQ(LinearToGammaSpace(-1.0f), 0.0f);
    // Small values take the linear segment, 0.001 * 12.92.
    EXPECT_FLOAT_EQ(LinearToGammaSpace(0.001f), 0.01292f);
    EXPECT_NEAR(LinearToGammaSpace(1.0f), 1.0f, 1e-6);
    EXPECT_NEAR(LinearToGammaSpace(0.5f), 0.7353f, 1e-3);
    // Above 1 the curve is a bare power, without the scale and offset used below 1.
    EXPECT_FLOAT_EQ(LinearToGammaSpace(2.0f), std::pow(2.0f, 0.41666f));
}

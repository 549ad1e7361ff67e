/*
 * Checks the format arithmetic that sizes texture memory: bytes per image, lengths of mip chains,
 * rounding to powers of two, and which format numbers count as valid or compressed.
 */
#include "Runtime/Graphics/TextureFormat.h"

#include <gtest/gtest.h>

TEST(TextureFormat, ImageSizesFollowTheFormatRules)
{
    // Block formats round up to whole blocks: 5x3 in DXT1 takes 2x1 blocks of 8 bytes, 16 in all.
    // PVRTC has a floor of 32 bytes even for one pixel, and format 39 has size 0. Uncompressed
    // rows are not padded: 3 * 5 * 3 = 45.
    struct Case
    {
        int width, height, format, bytes;
    } const cases[] = {
        {1, 1, kTexFormatPVRTC_RGB4, 32}, {1, 1, kTexFormatPVRTC_RGB2, 32}, {1, 1, kTexFormatETC_RGB4, 8},
        {1, 1, kTexFormatDXT1, 8},        {5, 3, kTexFormatDXT1, 16},       {5, 3, kTexFormatDXT5, 32},
        {1, 1, 39, 0},                    {3, 5, kTexFormatRGB24, 45},      {2, 2, kTexFormatARGBFloat, 64},
        {9, 1, 13, 64},                   {64, 64, kTexFormatPVRTC_RGBA2, 1024},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ComputeImageSize(c.width, c.height, c.format), c.bytes)
            << c.width << "x" << c.height << " format " << c.format;
}

TEST(TextureFormat, MipChainSizes)
{
    // The longest side decides: 256 halves eight times to reach 1, making nine levels. In the last
    // case that side is the third one, 32, which gives six.
    EXPECT_EQ(CalculateMipMapCount(256, 64, 1), 9);
    EXPECT_EQ(CalculateMipMapCount(1, 1, 1), 1);
    EXPECT_EQ(CalculateMipMapCount(4, 4, 32), 6);
    EXPECT_EQ(ComputeTextureSize(4, 4, kTexFormatRGBA32, 3), 64 + 16 + 4);
    EXPECT_EQ(ComputeTextureSize(0, 4, kTexFormatRGBA32, 3), 0);
    // The levels are 4x2, 2x1 and 1x1; a side that has reached 1 stays there.
    EXPECT_EQ(ComputeMipmapSize(4, 2, kTexFormatAlpha8), 8 + 2 + 1);
}

TEST(TextureFormat, NextPowerOfTwo)
{
    // Zero stays zero and is not raised to 1, and a power of two maps to itself.
    EXPECT_EQ(NextPowerOfTwo(0), 0u);
    EXPECT_EQ(NextPowerOfTwo(1), 1u);
    EXPECT_EQ(NextPowerOfTwo(64), 64u);
    EXPECT_EQ(NextPowerOfTwo(1025), 2048u);
}

TEST(TextureFormat, Classification)
{
    // Valid numbers are not one unbroken range: 20 and 30 are accepted while 21 and 29 between
    // them are not.
    for (int format : {0, 21, 29, 41})
        EXPECT_FALSE(IsValidTextureFormat(format)) << format;
    for (int format : {1, 20, 30, 40})
        EXPECT_TRUE(IsValidTextureFormat(format)) << format;
    for (int format : {10, 20, 30, 36, 38, 40})
        EXPECT_TRUE(IsCompressedTextureFormat(format)) << format;
    for (int format : {1, 9, 37})
        EXPECT_FALSE(IsCompressedTextureFormat(format)) << format;
    EXPECT_TRUE(IsValidImageFormat(1, 1, kTexFormatBGRA32));
    // The image check is narrower than a size check: this format is refused at a size that BGRA32
    // passes.
    EXPECT_FALSE(IsValidImageFormat(1, 1, kTexFormatAlphaLum16));
    EXPECT_FALSE(IsValidImageFormat(0, 1, kTexFormatRGBA32));
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatBGRA32), 4);
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatARGBFloat), 16);
    // A block format has no whole number of bytes per pixel, so the answer is 0 and cannot be used
    // to work out a size.
    EXPECT_EQ(GetBytesFromTextureFormat(kTexFormatDXT1), 0);
    EXPECT_EQ(GetMinDecompressionSize(kTexFormatPVRTC_RGB2), 16);
    EXPECT_EQ(GetMinDecompressionSize(kTexFormatPVRTC_RGBA4), 8);
    EXPECT_EQ(GetMinDecompressionSize(kTexFormatETC_RGB4), 4);
    EXPECT_EQ(GetMinDecompressionSize(kTexFormatRGB24), 1);
}

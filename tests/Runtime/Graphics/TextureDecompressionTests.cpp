/*
 * Decodes small hand-built DXT and ETC1 blocks and compares the RGBA bytes with values worked out
 * from the block layouts. The tests go from a single block, through whole images clipped to their
 * destination, to single pixels and pixel rectangles read out of compressed data. DXT blocks keep
 * their 16-bit colours and their index bits low byte first.
 */
#include "Runtime/Graphics/TextureDecompression.h"

#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Graphics/ImagePixels.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
// Colours 0xF800 (red) and 0x001F (blue); indices per pixel 0, 1, 2, 3 across each row.
const std::vector<std::uint8_t> kFourColourBlock = {0x00, 0xF8, 0x1F, 0x00, 0xE4, 0xE4, 0xE4, 0xE4};

// Counts pixels across tightly packed rows of four bytes, so the row an index falls in depends on
// the width of the image.
std::vector<int> PixelOf(const std::vector<std::uint8_t>& rgba, int index)
{
    return {rgba[index * 4], rgba[index * 4 + 1], rgba[index * 4 + 2], rgba[index * 4 + 3]};
}
} // namespace

TEST(TextureDecompression, DXT1PalettesInBothModes)
{
    // Sixteen pixels of four bytes. 0xE4 is binary 11 10 01 00, and the lowest pair belongs to the
    // leftmost pixel.
    std::vector<std::uint8_t> rgba(64);
    DecompressDXTBlock(kTexFormatDXT1, kFourColourBlock.data(), rgba.data());
    EXPECT_EQ(PixelOf(rgba, 0), (std::vector<int>{255, 0, 0, 255}));
    EXPECT_EQ(PixelOf(rgba, 1), (std::vector<int>{0, 0, 255, 255}));
    // Entry 2 is two thirds red and one third blue: 2 * 255 / 3 = 170 and 255 / 3 = 85. Entry 3 is
    // the reverse.
    EXPECT_EQ(PixelOf(rgba, 2), (std::vector<int>{170, 0, 85, 255}));
    EXPECT_EQ(PixelOf(rgba, 3), (std::vector<int>{85, 0, 170, 255}));

    // Swapped colours select three colours and transparent black.
    const std::vector<std::uint8_t> threeColour = {0x1F, 0x00, 0x00, 0xF8, 0xE4, 0xE4, 0xE4, 0xE4};
    DecompressDXTBlock(kTexFormatDXT1, threeColour.data(), rgba.data());
    // With the first colour the smaller, entry 2 is the plain average: 255 / 2 rounds down to 127.
    EXPECT_EQ(PixelOf(rgba, 2), (std::vector<int>{127, 0, 127, 255}));
    EXPECT_EQ(PixelOf(rgba, 3), (std::vector<int>{0, 0, 0, 0}));
}

TEST(TextureDecompression, DXT3AndDXT5Alpha)
{
    std::vector<std::uint8_t> block(16);
    // The first 8 bytes hold alpha, so the colour half starts at byte 8.
    std::copy(kFourColourBlock.begin(), kFourColourBlock.end(), block.begin() + 8);
    block[0] = 0xF3; // pixel 0 alpha 3, pixel 1 alpha 15
    std::vector<std::uint8_t> rgba(64);
    DecompressDXTBlock(kTexFormatDXT3, block.data(), rgba.data());
    // Four-bit alpha widens by 17: 3 becomes 51 and 15 becomes 255. Bytes 3, 7 and 11 are the
    // alphas of pixels 0, 1 and 2.
    EXPECT_EQ(rgba[3], 51);
    EXPECT_EQ(rgba[7], 255);
    EXPECT_EQ(rgba[11], 0);

    // a0 = 200 > a1 = 60: codes 0, 1, 2 give 200, 60, 180; a0 <= a1 gives 0 and 255 for codes 6 and 7.
    block[0] = 200, block[1] = 60;
    // Codes are 3 bits, lowest first: 000, 001, then 10 with a 0 from the next byte, which is code
    // 2. Its value is (6 * 200 + 60) / 7 = 180.
    block[2] = 0b10001000, block[3] = 0, block[4] = 0, block[5] = 0, block[6] = 0, block[7] = 0;
    DecompressDXTBlock(kTexFormatDXT5, block.data(), rgba.data());
    EXPECT_EQ(rgba[3], 200);
    EXPECT_EQ(rgba[7], 60);
    EXPECT_EQ(rgba[11], 180);
    block[0] = 10, block[1] = 20;
    block[2] = 0b00111110; // codes 6, 7
    DecompressDXTBlock(kTexFormatDXT5, block.data(), rgba.data());
    EXPECT_EQ(rgba[3], 0);
    EXPECT_EQ(rgba[7], 255);
}

TEST(TextureDecompression, DecompressImageClipsToTheDestinationAndRefusesOtherFormats)
{
    // The last four bytes are a guard that shows whether anything was written past the 2x2 image.
    std::vector<std::uint8_t> out(2 * 2 * 4 + 4, 0x33);
    ASSERT_TRUE(DecompressImage(kTexFormatDXT1, 4, 4, kFourColourBlock.data(), 2, 2, out.data()));
    // In an image 2 wide, index 2 starts the second row, so it shows rows being packed to the
    // destination width and not to the block's 4.
    EXPECT_EQ(PixelOf(out, 2), (std::vector<int>{255, 0, 0, 255})); // second row, first pixel
    EXPECT_EQ(PixelOf(out, 4), (std::vector<int>{0x33, 0x33, 0x33, 0x33}));
    for (int format : {kTexFormatATC_RGB4, kTexFormatATC_RGBA8, kTexFormatRGBA32})
        EXPECT_FALSE(DecompressImage(format, 4, 4, kFourColourBlock.data(), 2, 2, out.data())) << format;
}

TEST(TextureDecompression, GetPixelDecodesDXTBlocks)
{
    // 8x4 DXT1: a red-to-blue block, then a block of solid blue.
    std::vector<std::uint8_t> data = kFourColourBlock;
    data.insert(data.end(), {0x1F, 0x00, 0x1F, 0x00, 0, 0, 0, 0});
    EXPECT_EQ(GetImagePixel(data.data(), 8, 4, kTexFormatDXT1, kTexWrapClamp, 1, 2), ColorRGBA32(0, 0, 255, 255));
    EXPECT_EQ(GetImagePixel(data.data(), 8, 4, kTexFormatDXT1, kTexWrapClamp, 6, 1), ColorRGBA32(0, 0, 255, 255));
    // Repeat wrapping brings x = -8 back to 0 in an image 8 wide.
    EXPECT_EQ(GetImagePixel(data.data(), 8, 4, kTexFormatDXT1, kTexWrapRepeat, -8, 0), ColorRGBA32(255, 0, 0, 255));
    std::vector<ColorRGBAf> block(2);
    // Two pixels from x = 3 straddle the block border: the first has index 3 in the left block,
    // the second is solid blue.
    ASSERT_TRUE(GetImagePixelBlock(data.data(), 8, 4, kTexFormatDXT1, 3, 0, 2, 1, block.data()));
    EXPECT_EQ(ColorRGBABytes::FromColorRGBA(block[0]), ColorRGBA32(85, 0, 170, 255));
    EXPECT_EQ(ColorRGBABytes::FromColorRGBA(block[1]), ColorRGBA32(0, 0, 255, 255));
}

TEST(TextureDecompression, ETC1IndividualAndDifferentialBlocks)
{
    // Individual: left half (15, 0, 0), right half (0, 15, 0) in 4 bits, table 0, offsets all +2.
    const std::uint8_t individual[8] = {0xF0, 0x0F, 0x00, 0x00, 0, 0, 0, 0};
    std::vector<std::uint8_t> rgba(64);
    ASSERT_TRUE(DecompressImage(kTexFormatETC_RGB4, 4, 4, individual, 4, 4, rgba.data()));
    // Four-bit 15 widens to 255, where the +2 is clamped away; 0 becomes 2. Index 1 is in the left
    // half, and index 14, at (2, 3), is in the right.
    EXPECT_EQ(PixelOf(rgba, 1), (std::vector<int>{255, 2, 2, 255}));
    EXPECT_EQ(PixelOf(rgba, 14), (std::vector<int>{2, 255, 2, 255}));

    // Differential and flipped: red 16 on top, 16 - 1 below, offsets all -8.
    const std::uint8_t differential[8] = {0x87, 0x00, 0x00, 0x03, 0xFF, 0xFF, 0xFF, 0xFF};
    ASSERT_TRUE(DecompressImage(kTexFormatETC_RGB4, 4, 4, differential, 4, 4, rgba.data()));
    // Five-bit 16 widens to 132 and 15 to 123; less 8 they give 124 and 115. Green and blue would
    // fall below zero and are clamped to 0.
    EXPECT_EQ(PixelOf(rgba, 3), (std::vector<int>{124, 0, 0, 255}));
    EXPECT_EQ(PixelOf(rgba, 12), (std::vector<int>{115, 0, 0, 255}));
}

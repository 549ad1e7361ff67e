/*
 * Encodes small images to PNG and checks the result from three sides: the colour type byte in the
 * header, the pixels as libpng reads them back, and the verdict of the pngcheck tool. Source
 * images have their bottom row first and PNG files their top row first, so the encoder has to turn
 * them over.
 */
#include "Runtime/Graphics/ImagePNG.h"

#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
// The sum is 25, counted from the start of the file. IHDR is the first chunk, so the offset does
// not depend on the image.
constexpr std::size_t kColourTypeOffset = 8 + 4 + 4 + 4 + 4 + 1; // signature, IHDR length and tag, size, depth

// The pixels are taken by value because ImageView wants a pointer it may write to. Rows are packed
// without padding.
std::vector<std::uint8_t> Encode(int width, int height, int format, std::vector<std::uint8_t> pixels)
{
    std::vector<std::uint8_t> png;
    EXPECT_TRUE(ConvertImageToPNG(
        ImageView(width, height, ComputeRowBytes(width, format), format, pixels.data()), png));
    return png;
}

// The PNG's pixels as RGBA, top row first.
std::vector<std::uint8_t> DecodeRGBA(const std::vector<std::uint8_t>& png)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return {};
    // The format must be set between the two read calls, as PNG_IMAGE_SIZE depends on it. A stride
    // of 0 means packed rows from the top down.
    image.format = PNG_FORMAT_RGBA;
    std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
    png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr);
    return pixels;
}
} // namespace

TEST(ImagePNG, ColourTypeFollowsTheSourceFormat)
{
    struct Case
    {
        // Colour type 2 is RGB and 6 is RGB with alpha. Alpha8 has no colour of its own but still
        // becomes 6, so that its alpha is kept.
        int format;
        int colourType;
    } const cases[] = {
        {kTexFormatRGB565, 2}, {kTexFormatRGB24, 2}, {kTexFormatARGB32, 6}, {kTexFormatAlpha8, 6}, {kTexFormatBGRA32, 6},
    };
    for (const Case& c : cases)
    {
        const std::vector<std::uint8_t> png =
            Encode(2, 2, c.format, std::vector<std::uint8_t>(2 * 2 * GetBytesFromTextureFormat(c.format), 0x80));
        ASSERT_GT(png.size(), kColourTypeOffset);
        EXPECT_EQ(png[kColourTypeOffset], c.colourType) << "format " << c.format;
    }
}

TEST(ImagePNG, RowsComeOutUpright)
{
    // ARGB32, bottom row first: bottom pixel red, top pixel translucent green.
    const std::vector<std::uint8_t> png = Encode(1, 2, kTexFormatARGB32, {255, 255, 0, 0, 128, 0, 255, 0});
    // The translucent green pixel was given last and comes out first, with alpha moved from the
    // front of its four bytes to the end.
    EXPECT_EQ(DecodeRGBA(png), (std::vector<std::uint8_t>{0, 255, 0, 128, 255, 0, 0, 255}));
}

TEST(ImagePNG, ImagesWithoutPixelsAreRefused)
{
    std::vector<std::uint8_t> png;
    // One image has no size and the other has a size but a block-compressed format. Both have null
    // pixels, so the refusal must come before any pixel is read.
    EXPECT_FALSE(ConvertImageToPNG(ImageView(0, 0, 0, kTexFormatRGBA32, nullptr), png));
    std::string text;
    EXPECT_FALSE(ConvertImageToPNGString(ImageView(4, 4, 16, kTexFormatDXT1, nullptr), text));
}

TEST(ImagePNG, PngcheckAcceptsWhatWeWrite)
{
    // Two bytes per pixel give rows of 74 bytes. The odd width and height avoid sizes that happen
    // to be aligned.
    std::vector<std::uint8_t> pixels(37 * 13 * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = std::uint8_t(i * 7);
    std::string png;
    ASSERT_TRUE(ConvertImageToPNGString(ImageView(37, 13, 74, kTexFormatRGB565, pixels.data()), png));
    const std::filesystem::path path = std::filesystem::temp_directory_path() / "quorva-image-test.png";
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before pngcheck opens it.
    std::ofstream(path, std::ios::binary) << png;
    const int status = std::system(("pngcheck -q " + path.string() + " > /dev/null").c_str());
    // The file is removed before the status is checked, so it does not stay behind when the check
    // fails. The test needs pngcheck on the path and a Unix shell.
    std::filesystem::remove(path);
    EXPECT_EQ(status, 0);
}

/*
 * Feeds small PNG and JPEG images, encoded in memory with libpng and libjpeg, to the texture
 * loaders and checks the format, size and bytes that come out. The encoders take rows from the
 * top, while the textures store the bottom row first, so an image's first row is looked up at the
 * highest y. The fixture keeps a recording graphics device for the uploads and destroys the
 * textures it made. A separate test covers the limit on image sizes.
 */
#include "Runtime/Graphics/ImageDecoding.h"

#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

namespace
{
// libpng calls this repeatedly with pieces of the file, so it appends to the vector that
// png_set_write_fn was given as its I/O pointer.
void Append(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// A PNG of the given rows (top first), written directly with libpng.
std::vector<std::uint8_t> MakePNG(int width, int height, int colorType, bool interlaced,
                                  const std::vector<std::vector<std::uint8_t>>& rows,
                                  const std::vector<png_color>& palette = {})
{
    std::vector<std::uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, Append, nullptr);
    // The depth is fixed at 8 bits, so a row needs width times the channel count in bytes: one per
    // pixel for a palette image, four for RGB with alpha.
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), 8, colorType,
                 interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (!palette.empty())
        png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
    // libpng keeps this array of row pointers and not the pixels, so the array and the rows must
    // live until png_write_png returns.
    std::vector<png_bytep> pointers;
    for (const auto& row : rows)
        pointers.push_back(const_cast<png_bytep>(row.data()));
    png_set_rows(png, info, pointers.data());
    png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

std::vector<std::uint8_t> MakeGreyJPEG(int width, int height)
{
    // The error manager must be set before jpeg_create_compress, which may already report errors
    // through it.
    jpeg_compress_struct jpeg {};
    jpeg_error_mgr errors {};
    jpeg.err = jpeg_std_error(&errors);
    jpeg_create_compress(&jpeg);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    // With a null buffer and size 0 the library allocates the memory and enlarges it as needed.
    // The final pointer and size are valid after jpeg_finish_compress, and the caller has to free
    // the buffer.
    jpeg_mem_dest(&jpeg, &buffer, &size);
    jpeg.image_width = static_cast<JDIMENSION>(width);
    jpeg.image_height = static_cast<JDIMENSION>(height);
    jpeg.input_components = 1;
    jpeg.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&jpeg);
    jpeg_start_compress(&jpeg, TRUE);
    std::vector<JSAMPLE> line(static_cast<std::size_t>(width));
    // jpeg_write_scanlines advances next_scanline, which ends the loop. The first line is light
    // (200) and the others dark (40), so a test can tell which end is up.
    while (jpeg.next_scanline < jpeg.image_height)
    {
        for (int x = 0; x < width; ++x)
            line[static_cast<std::size_t>(x)] = static_cast<JSAMPLE>(jpeg.next_scanline == 0 ? 200 : 40);
        JSAMPROW row = line.data();
        jpeg_write_scanlines(&jpeg, &row, 1);
    }
    jpeg_finish_compress(&jpeg);
    // The bytes are copied before the library's buffer is freed, since destroying the compressor
    // does not free it.
    std::vector<std::uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&jpeg);
    std::free(buffer);
    return out;
}
} // namespace

class ImageDecodingTest : public ::testing::Test
{
protected:
    // The textures are destroyed in the destructor's body, while the recording device is still
    // alive, because members go away after the body has run.
    ~ImageDecodingTest() override
    {
        for (Object* object : made)
            DestroyObjectLocked(object);
    }

    // Textures made here are noted for the destructor, so a test must not destroy them itself.
    Texture2D* Make()
    {
        auto* texture = NewTestObject<Texture2D>();
        made.push_back(texture);
        return texture;
    }

    // Row 0 is the bottom row. The offset uses the texture's current format, so a test should
    // check the format before it reads channels. The texture must still hold its image data.
    static const std::uint8_t* Pixel(const Texture2D& texture, int x, int y)
    {
        ImageView view;
        EXPECT_TRUE(texture.GetImageView(view, 0, 0));
        return view.GetRowPtr(y) + x * GetBytesFromTextureFormat(texture.GetTextureFormat());
    }

    ScopedRecordingDevice scoped;
    std::vector<Object*> made;
};

TEST_F(ImageDecodingTest, ShortOrForeignBytesLeaveThePNGDecoderEmptyHanded)
{
    Texture2D* texture = Make();
    ASSERT_TRUE(texture->InitTexture(3, 3, kTexFormatRGB24, 0, 1));
    // A PNG signature has eight bytes, and this one stops before the last, so the length has to be
    // checked before comparing.
    const std::uint8_t seven[7] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A};
    EXPECT_FALSE(LoadPNGIntoTexture(*texture, seven, sizeof(seven)));
    EXPECT_FALSE(LoadPNGIntoTexture(*texture, nullptr, 0));
    // A refused image leaves the texture's size and format as they were.
    EXPECT_EQ(texture->GetDataWidth(), 3);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
}

TEST_F(ImageDecodingTest, UndecodableBytesGiveTheQuestionMark)
{
    Texture2D* texture = Make();
    const std::vector<std::uint8_t> garbage(64, 0x5A);
    // The call succeeds although nothing could be decoded: the texture is filled with a built-in 8
    // pixel wide picture. The last argument is false, which keeps the pixels readable for the
    // checks below.
    EXPECT_TRUE(LoadImageIntoTexture(*texture, garbage.data(), garbage.size(), false));
    EXPECT_EQ(texture->GetDataWidth(), 8);
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    const std::uint8_t* red = Pixel(*texture, 2, 7);
    EXPECT_EQ((std::vector<int>{red[0], red[1], red[2]}), (std::vector<int>{255, 0, 0}));
    const std::uint8_t* white = Pixel(*texture, 0, 0);
    EXPECT_EQ((std::vector<int>{white[0], white[1], white[2]}), (std::vector<int>{255, 255, 255}));
    // The replacement picture is sent to the device once, like a decoded image.
    EXPECT_EQ(scoped.device.uploads.size(), 1u);
}

TEST_F(ImageDecodingTest, GreyJPEGBecomesRGBWithEqualChannelsUpright)
{
    Texture2D* texture = Make();
    const std::vector<std::uint8_t> jpeg = MakeGreyJPEG(8, 8);
    ASSERT_TRUE(LoadImageIntoTexture(*texture, jpeg.data(), jpeg.size(), true));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatRGB24);
    EXPECT_FALSE(texture->HasImageData()) << "marked non-readable: the memory went with the upload";

    // A second texture is loaded with the JPEG loader itself, because the first one has given up
    // its pixels.
    Texture2D* readable = Make();
    ASSERT_TRUE(LoadJPEGIntoTexture(*readable, jpeg.data(), jpeg.size()));
    const std::uint8_t* top = Pixel(*readable, 3, 7);
    EXPECT_EQ(top[0], top[1]);
    EXPECT_EQ(top[1], top[2]);
    // JPEG is lossy, so the test compares brightness and does not expect exactly 200 and 40.
    EXPECT_GT(top[0], Pixel(*readable, 3, 0)[0]) << "the first scanline is the top stored row";
}

TEST_F(ImageDecodingTest, PalettePNGBecomesOpaqueARGB)
{
    Texture2D* texture = Make();
    const std::vector<png_color> palette = {{255, 0, 0}, {0, 0, 255}};
    const std::vector<std::uint8_t> png =
        MakePNG(2, 2, PNG_COLOR_TYPE_PALETTE, false, {{0, 1}, {1, 1}}, palette);
    ASSERT_TRUE(LoadPNGIntoTexture(*texture, png.data(), png.size()));
    EXPECT_EQ(texture->GetTextureFormat(), kTexFormatARGB32);
    // The top left pixel has index 0, red, and is stored in the order alpha, red, green, blue. The
    // palette has no transparency, so alpha is filled in as 255.
    const std::uint8_t* topLeft = Pixel(*texture, 0, 1);
    EXPECT_EQ((std::vector<int>{topLeft[0], topLeft[1], topLeft[2], topLeft[3]}),
              (std::vector<int>{255, 255, 0, 0}));
    EXPECT_EQ(Pixel(*texture, 0, 0)[3], 255);
}

TEST_F(ImageDecodingTest, SameSizeTexturesAreReusedAndInterlacingChangesNothing)
{
    std::vector<std::vector<std::uint8_t>> rows;
    // Red changes along x, green along y and alpha along x as well, so swapped or shifted pixels
    // show up. The largest value is 8 * 20 = 160, which fits in a byte.
    for (int y = 0; y < 9; ++y)
    {
        rows.emplace_back();
        for (int x = 0; x < 9; ++x)
            rows.back().insert(rows.back().end(), {std::uint8_t(x * 20), std::uint8_t(y * 20), 7, std::uint8_t(100 + x)});
    }
    const std::vector<std::uint8_t> plain = MakePNG(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, false, rows);
    // Interlacing works in tiles of 8 x 8 pixels, so a side of 9 reaches into a second tile that
    // is just partly filled.
    const std::vector<std::uint8_t> interlaced = MakePNG(9, 9, PNG_COLOR_TYPE_RGB_ALPHA, true, rows);

    Texture2D* first = Make();
    ASSERT_TRUE(first->InitTexture(9, 9, kTexFormatARGB32, Texture2D::kInitMipMaps, 1));
    ASSERT_TRUE(LoadPNGIntoTexture(*first, plain.data(), plain.size()));
    // Setting up the texture again for a plain image would drop the mip maps, so their presence
    // shows that matching size and format skip that step.
    EXPECT_TRUE(first->HasMipMap()) << "decoded into the existing memory";
    Texture2D* second = Make();
    ASSERT_TRUE(LoadPNGIntoTexture(*second, interlaced.data(), interlaced.size()));
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 9; ++x)
            ASSERT_EQ(std::memcmp(Pixel(*first, x, y), Pixel(*second, x, y), 4), 0) << x << "," << y;
}

TEST(ImageSizeOverflow, PixelCountMustFitIn28Bits)
{
    // True means that the size fits. 16384 * 16383 is 16384 below 2^28 and passes, while 16384 *
    // 16384 is exactly 2^28 and is refused.
    EXPECT_TRUE(CheckImageSizeOverflow(16384, 16383));
    EXPECT_FALSE(CheckImageSizeOverflow(16384, 16384));
    // The product here is 0, yet the width is so close to 2^32 that it is refused by itself.
    EXPECT_FALSE(CheckImageSizeOverflow(0xFFFFFFFDu, 0));
}

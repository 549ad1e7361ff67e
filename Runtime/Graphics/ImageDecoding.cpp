/*
 * Turns JPEG or PNG bytes in memory into texture pixels, trying JPEG first, then PNG, then a
 * built-in picture. Each loader sets up its library and an error jump, then calls a decode
 * function that reads the header, checks the size, gets the texture's level-0 view and writes rows
 * into it. Both formats deliver the top row first while views hold the bottom row first, so both
 * decoders flip the rows. Library errors return by longjmp, so anything with a destructor has to
 * live in the function that called setjmp. Only LoadImageIntoTexture uploads the result.
 */
#include "Runtime/Graphics/ImageDecoding.h"

#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <png.h>

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Utilities/Console.h"

namespace
{
constexpr int kPlaceholderSize = 8;
constexpr std::size_t kPNGSignatureBytes = 8;
constexpr double kScreenGamma = 2.0;

// A red question mark on white, bottom row first.
constexpr const char* kPlaceholderRows[kPlaceholderSize] = {"WWWRRWWW", "WWWRRWWW", "WWWWWWWW", "WWWRRWWW",
                                                            "WWWWRRWW", "WRRWWRRW", "WRRWWRRW", "WWRRRRWW"};

void InstallPlaceholder(Texture2D& texture)
{
    texture.InitTexture(kPlaceholderSize, kPlaceholderSize, kTexFormatRGB24, 0, 1);
    ImageView view;
    if (!texture.GetImageView(view, 0, 0))
        return;
    for (int y = 0; y < kPlaceholderSize; ++y)
        for (int x = 0; x < kPlaceholderSize; ++x)
        {
            std::uint8_t* pixel = view.GetRowPtr(y) + x * 3;
            const bool red = kPlaceholderRows[y][x] == 'R';
            pixel[0] = 255;
            pixel[1] = red ? 0 : 255;
            pixel[2] = red ? 0 : 255;
        }
}

// The texture's level-0 view at the size and format, initializing it unless
// it already has them.
bool PrepareTexture(Texture2D& texture, int width, int height, int format, ImageView& outView)
{
    // Without the HasImageData test, a texture of the right size and format but with no pixels in
    // memory would skip InitTexture and have nothing to decode into.
    const bool same = texture.GetDataWidth() == width && texture.GetDataHeight() == height &&
                      texture.GetTextureFormat() == format && texture.HasImageData();
    if (!same && !texture.InitTexture(width, height, format, texture.HasMipMap() ? Texture2D::kInitMipMaps : 0, 1))
        return false;
    return texture.GetImageView(outView, 0, 0);
}

struct JPEGErrorManager
{
    // Must stay the first member: libjpeg hands back a pointer to it, and JPEGErrorExit casts that
    // pointer to the whole struct to reach the jump buffer.
    jpeg_error_mgr standard;
    std::jmp_buf jump;
};

// libjpeg requires this handler not to return, so it prints the message and jumps to the setjmp in
// LoadJPEGIntoTexture, which then returns false.
void JPEGErrorExit(j_common_ptr info)
{
    char message[JMSG_LENGTH_MAX];
    info->err->format_message(info, message);
    ConsolePrintf("%s\n", message);
    std::longjmp(reinterpret_cast<JPEGErrorManager*>(info->err)->jump, 1);
}

// Only plain state lives across the error jump; the scanline buffer belongs
// to the decompressor's memory pool.
bool DecodeJPEG(jpeg_decompress_struct& jpeg, Texture2D& texture)
{
    jpeg_read_header(&jpeg, TRUE);
    jpeg_start_decompress(&jpeg);
    const int components = jpeg.output_components;
    // Three components are taken as RGB and one as grey; a four-component picture such as CMYK is
    // turned down before the texture is touched.
    if ((components != 3 && components != 1) ||
        !CheckImageSizeOverflow(jpeg.output_width, jpeg.output_height))
        return false;
    const int width = static_cast<int>(jpeg.output_width);
    const int height = static_cast<int>(jpeg.output_height);
    ImageView view;
    if (!PrepareTexture(texture, width, height, kTexFormatRGB24, view))
        return false;
    JSAMPARRAY line = (*jpeg.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&jpeg), JPOOL_IMAGE,
                                                 jpeg.output_width * static_cast<JDIMENSION>(components), 1);
    while (jpeg.output_scanline < jpeg.output_height)
    {
        // Computed before the read, because the read advances output_scanline. In a picture 4 rows
        // high, scanline 0 goes to row 3 and scanline 3 to row 0.
        const int row = height - 1 - static_cast<int>(jpeg.output_scanline);
        jpeg_read_scanlines(&jpeg, line, 1);
        std::uint8_t* out = view.GetRowPtr(row);
        for (int x = 0; x < width; ++x)
            for (int channel = 0; channel < 3; ++channel)
                out[x * 3 + channel] = line[0][x * components + (components == 3 ? channel : 0)];
    }
    jpeg_finish_decompress(&jpeg);
    return true;
}

struct PNGSource
{
    const std::uint8_t* bytes;
    std::size_t size;
    std::size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, png_size_t length)
{
    auto* source = static_cast<PNGSource*>(png_get_io_ptr(png));
    // With 3 bytes left and 8 asked for, 3 are copied and png_error then jumps away, so a
    // truncated file ends the decoding instead of reading past the buffer.
    const std::size_t count = std::min(length, source->size - source->position);
    std::memcpy(out, source->bytes + source->position, count);
    source->position += count;
    if (count < length)
        png_error(png, "PNG data ends early");
}

void IgnoreWarning(png_structp, png_const_charp)
{
}

bool DecodePNG(png_structp png, png_infop info, Texture2D& texture, std::vector<png_bytep>& rows)
{
    png_read_info(png, info);
    const png_uint_32 width = png_get_image_width(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    const int colorType = png_get_color_type(png, info);
    png_set_strip_16(png);
    png_set_packing(png);
    if (colorType == PNG_COLOR_TYPE_PALETTE)
        png_set_palette_to_rgb(png);
    if (colorType == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8)
        png_set_expand_gray_1_2_4_to_8(png);
    if (png_get_valid(png, info, PNG_INFO_tRNS))
        png_set_tRNS_to_alpha(png);
    if (colorType == PNG_COLOR_TYPE_GRAY || colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(png);
    png_set_swap_alpha(png);
    // Applies only to pictures without alpha: RGB 10, 20, 30 is stored as 255, 10, 20, 30. Where
    // alpha exists, the swap above moves it to the front.
    png_set_filler(png, 0xFF, PNG_FILLER_BEFORE);
    double fileGamma = 0.0;
    if (png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, kScreenGamma, fileGamma);
    // Has to precede png_read_update_info. Gives 7 for an interlaced picture and 1 otherwise;
    // every pass goes over the same rows, the later ones filling in pixels the earlier ones left
    // out.
    const int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    // Every transform above ends in four bytes a pixel; anything else would
    // write past the texture's rows.
    if (!CheckImageSizeOverflow(width, height) || png_get_rowbytes(png, info) != static_cast<png_size_t>(width) * 4)
        return false;
    ImageView view;
    if (!PrepareTexture(texture, static_cast<int>(width), static_cast<int>(height), kTexFormatARGB32, view))
        return false;
    rows.resize(height);
    for (png_uint_32 i = 0; i < height; ++i)
        rows[i] = view.GetRowPtr(static_cast<int>(height - 1 - i));
    for (int pass = 0; pass < passes; ++pass)
        png_read_rows(png, rows.data(), nullptr, height);
    png_read_end(png, nullptr);
    return true;
}
} // namespace

bool CheckImageSizeOverflow(std::uint32_t width, std::uint32_t height)
{
    if (width >= 0xFFFFFFFDu || height >= 0xFFFFFFFDu)
        return false;
    const std::uint64_t pixels = static_cast<std::uint64_t>(width) * height;
    // The limit is 268435455 pixels: 16384 x 16383 passes, 16384 x 16384 is one too many. At four
    // bytes a pixel the total still fits a signed 32-bit int.
    return pixels <= 0x0FFFFFFFu;
}

bool LoadJPEGIntoTexture(Texture2D& texture, const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size == 0)
        return false;
    jpeg_decompress_struct jpeg {};
    JPEGErrorManager errors {};
    jpeg.err = jpeg_std_error(&errors.standard);
    errors.standard.error_exit = JPEGErrorExit;
    // Set before jpeg_create_decompress because that call can already fail. The struct starts
    // zeroed, so it can be destroyed even if creation stopped early.
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&jpeg);
        return false;
    }
    jpeg_create_decompress(&jpeg);
    jpeg_mem_src(&jpeg, bytes, static_cast<unsigned long>(size));
    const bool decoded = DecodeJPEG(jpeg, texture);
    jpeg_destroy_decompress(&jpeg);
    return decoded;
}

bool LoadPNGIntoTexture(Texture2D& texture, const std::uint8_t* bytes, std::size_t size)
{
    if (bytes == nullptr || size < kPNGSignatureBytes || png_sig_cmp(bytes, 0, kPNGSignatureBytes) != 0)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, IgnoreWarning);
    if (png == nullptr)
        return false;
    png_infop info = png_create_info_struct(png);
    // Reading starts at 0 because the signature check above consumed nothing and libpng reads the
    // signature again itself.
    PNGSource source {bytes, size, 0};
    // Owned here and not in DecodePNG, since an error jump out of that function would skip the
    // vector's destructor.
    std::vector<png_bytep> rows;
    if (info == nullptr || setjmp(png_jmpbuf(png)))
    {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &source, ReadFromMemory);
    const bool decoded = DecodePNG(png, info, texture, rows);
    png_destroy_read_struct(&png, &info, nullptr);
    return decoded;
}

bool LoadImageIntoTexture(Texture2D& texture, const std::uint8_t* bytes, std::size_t size, bool markNonReadable)
{
    // A PNG goes through the JPEG decoder first, which rejects it while reading the header, before
    // the texture is changed.
    if (!LoadJPEGIntoTexture(texture, bytes, size) && !LoadPNGIntoTexture(texture, bytes, size))
        InstallPlaceholder(texture);
    if (markNonReadable)
        texture.MakeUnreadable();
    texture.UpdateImageData();
    return true;
}

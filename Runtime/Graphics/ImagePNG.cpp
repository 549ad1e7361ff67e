/*
 * Encodes an image as PNG bytes in memory. The image is first converted to RGB24 or RGBA32, the
 * two layouts handed to libpng, and WritePNG then feeds the rows to libpng, whose output callback
 * appends to the caller's vector. The string variant runs the same path and copies the finished
 * bytes.
 */
#include "Runtime/Graphics/ImagePNG.h"

#include <png.h>

#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"

namespace
{
constexpr std::size_t kReservedOutput = 4096;

void AppendToVector(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Memory needs no flushing, but a null callback would make libpng use its stdio flush, which takes
// the io pointer for a FILE.
void NoFlush(png_structp)
{
}

// Only plain locals live across the error jump: libpng's errors land back
// here and the encoding ends with false.
bool WritePNG(const ImageView& rgb, int colourType, std::vector<std::uint8_t>* out)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png)))
    {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, out, AppendToVector, NoFlush);
    // Level 1 is zlib's fastest setting, trading file size for encoding time.
    png_set_compression_level(png, 1);
    png_set_IHDR(png, info, png_uint_32(rgb.GetWidth()), png_uint_32(rgb.GetHeight()), 8, colourType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Rows are stored bottom first and PNG wants the top one first, so the loop runs downwards.
    for (int y = rgb.GetHeight() - 1; y >= 0; --y)
        png_write_row(png, rgb.GetRowPtr(y));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}
} // namespace

bool ConvertImageToPNG(const ImageView& image, std::vector<std::uint8_t>& outBytes)
{
    // Without pixels there is nothing to convert, and the unfilled buffer must not be written out.
    if (!image.GetImageData())
        return false;
    const bool opaque = image.GetFormat() == kTexFormatRGB24 || image.GetFormat() == kTexFormatRGB565;
    ImageBuffer converted(image.GetWidth(), image.GetHeight(), opaque ? kTexFormatRGB24 : kTexFormatRGBA32);
    if (!converted.GetImageData())
        return false;
    // Both images have the same size, so a plain copy covers every pixel and only the format
    // changes.
    converted.BlitImage(image, kImageBlitCopy);
    outBytes.clear();
    outBytes.reserve(kReservedOutput);
    const bool written = WritePNG(converted, opaque ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, &outBytes);
    // After a failed write outBytes can hold part of a file, so callers must go by the result.
    return written && !outBytes.empty();
}

bool ConvertImageToPNGString(const ImageView& image, std::string& outString)
{
    std::vector<std::uint8_t> bytes;
    if (!ConvertImageToPNG(image, bytes))
        return false;
    outString.assign(bytes.begin(), bytes.end());
    return true;
}

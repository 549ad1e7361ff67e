/*
 * Decodes a PNG held in memory into a Bitmap in two steps, header first and pixels second, and
 * answers libpng's message on failure.
 */
#include "Frameworks/ui/ImageDecoders.h"

#include <png.h>

#include <cstring>

namespace ui {

DecodeResult decodePng(const std::uint8_t* bytes, std::size_t size)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes, size))
        return {std::nullopt, std::string("PNG: ") + image.message};
    // Checked before the pixel buffer is allocated, and in 64 bits so that the product cannot
    // wrap.
    if (std::uint64_t(image.width) * image.height > kMaxImagePixels) {
        // This path never reaches the finishing read, which would otherwise release libpng's
        // state.
        png_image_free(&image);
        return {std::nullopt, "PNG: picture larger than the pixel limit"};
    }
    // Premultiplied BGRA in memory is what a little-endian ARGB word holds.
    image.format = PNG_FORMAT_BGRA | PNG_FORMAT_FLAG_ASSOCIATED_ALPHA;
    Bitmap bitmap{int(image.width), int(image.height), std::vector<std::uint32_t>(std::size_t(image.width) * image.height)};
    if (!png_image_finish_read(&image, nullptr, bitmap.pixels.data(), 0, nullptr))
        return {std::nullopt, std::string("PNG: ") + image.message};
    return {std::move(bitmap), {}};
}

}  // namespace ui

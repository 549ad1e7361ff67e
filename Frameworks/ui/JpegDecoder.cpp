/*
 * Decodes a JPEG held in memory into a Bitmap with one BGRA element per pixel. libjpeg reports a
 * fatal error through a callback that must not return, so failJpeg stores the message and jumps
 * back into decodeJpeg, which frees the decoder and returns the text.
 */
#include "Frameworks/ui/ImageDecoders.h"

#include <cstdio>
#include <csetjmp>
#include <memory>

#include <jpeglib.h>

namespace ui {

namespace {

struct ErrorManager {
    // failJpeg casts the library's pointer to this member back to ErrorManager, so it must stay
    // first.
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void failJpeg(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

void ignoreMessage(j_common_ptr) {}

}  // namespace

DecodeResult decodeJpeg(const std::uint8_t* bytes, std::size_t size)
{
    jpeg_decompress_struct info;
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = failJpeg;
    errors.base.output_message = ignoreMessage;
    // Only memory behind pointers fixed before the jump point changes after
    // it, so nothing the error path touches can sit stale in a register.
    const auto bitmap = std::make_unique<Bitmap>();
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        return {std::nullopt, std::string("JPEG: ") + errors.message};
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, bytes, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // Checked once the header gives the dimensions and before the pixels are allocated, so an
    // oversized picture costs no bitmap.
    if (std::uint64_t(info.image_width) * info.image_height > kMaxImagePixels) {
        jpeg_destroy_decompress(&info);
        return {std::nullopt, "JPEG: picture larger than the pixel limit"};
    }
    info.out_color_space = JCS_EXT_BGRA;
    jpeg_start_decompress(&info);
    bitmap->width = int(info.output_width);
    bitmap->height = int(info.output_height);
    bitmap->pixels.assign(std::size_t(bitmap->width) * bitmap->height, 0);
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = reinterpret_cast<JSAMPROW>(&bitmap->pixels[std::size_t(info.output_scanline) * bitmap->width]);
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return {std::move(*bitmap), {}};
}

}  // namespace ui

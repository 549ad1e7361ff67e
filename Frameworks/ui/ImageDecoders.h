#pragma once
// The three picture decoders: PNG (libpng), JPEG (libjpeg) and GIF (libgif,
// first frame). Each answers nothing and says why for truncated, corrupt or
// oversized input; none of them crashes on any bytes.

#include "Frameworks/ui/Bitmap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace ui {

// Pictures larger than this many pixels (a 4096 x 4096 square) are refused
// before any pixel memory is taken.
inline constexpr std::uint64_t kMaxImagePixels = 4096ull * 4096ull;

struct DecodeResult {
    std::optional<Bitmap> bitmap;
    std::string error;  // why there is no bitmap
};

DecodeResult decodePng(const std::uint8_t* bytes, std::size_t size);
DecodeResult decodeJpeg(const std::uint8_t* bytes, std::size_t size);
DecodeResult decodeGif(const std::uint8_t* bytes, std::size_t size);
// Chooses the decoder by the file's signature.
DecodeResult decodeImage(const std::uint8_t* bytes, std::size_t size);

}  // namespace ui

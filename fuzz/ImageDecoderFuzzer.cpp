// Feeds any bytes to the three picture decoders (PNG, JPEG, GIF) directly and
// through the signature dispatch: none may crash, leak or read out of bounds,
// and a decoded picture must have as many pixels as its size says.

#include "Frameworks/ui/ImageDecoders.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(const ui::DecodeResult& result)
{
    if (!result.bitmap)
        return;
    const ui::Bitmap& bitmap = *result.bitmap;
    if (bitmap.width <= 0 || bitmap.height <= 0 ||
        bitmap.pixels.size() != static_cast<std::size_t>(bitmap.width) * static_cast<std::size_t>(bitmap.height) ||
        bitmap.pixels.size() > ui::kMaxImagePixels)
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    check(ui::decodeImage(data, size));
    check(ui::decodePng(data, size));
    check(ui::decodeJpeg(data, size));
    check(ui::decodeGif(data, size));
    return 0;
}

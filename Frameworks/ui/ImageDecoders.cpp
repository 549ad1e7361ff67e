/*
 * Picks a decoder by the leading bytes alone and passes its result through.
 */
#include "Frameworks/ui/ImageDecoders.h"

#include <cstring>

namespace ui {

DecodeResult decodeImage(const std::uint8_t* bytes, std::size_t size)
{
    // The length is tested first, so short input is never read past its end. It is passed
    // explicitly because some signatures contain a zero byte.
    auto startsWith = [&](const char* signature, std::size_t length) {
        return size >= length && std::memcmp(bytes, signature, length) == 0;
    };
    if (startsWith("\x89PNG\r\n\x1a\n", 8))
        return decodePng(bytes, size);
    if (startsWith("\xff\xd8\xff", 3))
        return decodeJpeg(bytes, size);
    if (startsWith("GIF87a", 6) || startsWith("GIF89a", 6))
        return decodeGif(bytes, size);
    if (startsWith("BM", 2) || startsWith("II*\0", 4) || startsWith("MM\0*", 4))
        return {std::nullopt, "BMP and TIFF pictures are not decoded"};
    return {std::nullopt, "not a picture"};
}

}  // namespace ui

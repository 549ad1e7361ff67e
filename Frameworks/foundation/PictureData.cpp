/*
 * Compares the first bytes of the data with a fixed list of image signatures; data shorter than a
 * signature cannot match it, so empty data gives false.
 */
#include "Frameworks/foundation/PictureData.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace foundation {

bool isPictureData(const Data& data)
{
    // Explicit lengths keep the zero bytes in the last two entries, where a plain literal would be
    // cut short.
    static constexpr std::array<std::string_view, 7> signatures = {
        std::string_view("\x89PNG\r\n\x1a\n", 8),
        std::string_view("\xff\xd8\xff", 3),
        std::string_view("GIF87a", 6),
        std::string_view("GIF89a", 6),
        std::string_view("BM", 2),
        std::string_view("II*\0", 4),
        std::string_view("MM\0*", 4),
    };
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return std::any_of(signatures.begin(), signatures.end(),
                       [bytes](std::string_view signature) { return bytes.starts_with(signature); });
}

}  // namespace foundation

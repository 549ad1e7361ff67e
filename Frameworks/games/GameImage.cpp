/*
 * Loads a PNG file as a GameImage, decoding it for its size and keeping the file's own bytes as
 * the encoding.
 */
#include "Frameworks/games/GameImage.h"

#include "Frameworks/foundation/AtomicFile.h"
#include "Frameworks/ui/Bitmap.h"

#include <optional>

namespace games {

std::shared_ptr<GameImage> GameImage::fromFile(const std::string& path)
{
    const std::optional<ui::Bitmap> bitmap = ui::Bitmap::readPng(path);
    // Read only once decoding has succeeded, so bytes being present means both steps worked.
    const std::optional<std::string> bytes = bitmap ? foundation::readWholeFile(path) : std::nullopt;
    if (!bytes)
        return nullptr;
    return std::make_shared<GameImage>(bitmap->width, bitmap->height, foundation::Data(bytes->begin(), bytes->end()));
}

}  // namespace games

#pragma once

#include "Frameworks/foundation/Value.h"

#include <memory>
#include <string>

namespace games {

// A picture the game centre hands out (a photo, an achievement's image): its
// size in pixels and its PNG encoding.
class GameImage {
public:
    GameImage(int width, int height, foundation::Data png) : width_(width), height_(height), png_(std::move(png)) {}

    // Nothing when the file cannot be read or is no PNG picture.
    static std::shared_ptr<GameImage> fromFile(const std::string& path);

    int width() const { return width_; }
    int height() const { return height_; }
    const foundation::Data& pngRepresentation() const { return png_; }

private:
    int width_;
    int height_;
    foundation::Data png_;
};

}  // namespace games

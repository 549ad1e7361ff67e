#pragma once

#include <functional>
#include <memory>
#include <optional>

#include "Frameworks/games/GameKitError.h"

namespace games
{
class GameImage;
}
class Texture2D;

// Main thread only: engine textures need the main thread's graphics context.

// 76 x 76 pixels, 32-bit colour, blank: what stands for a missing picture.
Texture2D* MakeGameCenterPlaceholder();
// The picture's size and its PNG encoding loaded into it.
Texture2D* MakeGameCenterTexture(const games::GameImage& image);

// Any thread: a photo handler's answer, said as the log wants it, then made
// into the photo's texture (or the placeholder when none came) on the main
// loop and handed to use there.
void TakeGameCenterPhoto(std::shared_ptr<games::GameImage> photo, const std::optional<games::GameKitError>& error,
                         std::function<void(Texture2D*)> use);

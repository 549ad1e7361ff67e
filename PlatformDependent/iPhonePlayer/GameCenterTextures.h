#pragma once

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

#pragma once

#include <cstdint>

// A flare image's rectangle of the flare texture, x from the left and y from
// the top, both 0 to 1.
struct FlareImageRect
{
    float x0;
    float x1;
    float y0;
    float y1;
};

// The rectangle of image in textureLayout (0, 1, or a grid of n - 1 cells per
// side for n >= 2), shrunk by the half texel on each side that has the inset.
// Indices past a layout's images give rectangles outside 0 to 1.
FlareImageRect GetFlareImageRect(int textureLayout, std::uint32_t image, float halfTexelX, float halfTexelY);

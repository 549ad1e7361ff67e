#include "Runtime/Camera/FlareLayout.h"

namespace
{
FlareImageRect Cell(std::uint32_t column, std::uint32_t row, float left, float top, float width, float height)
{
    const float x0 = left + width * static_cast<float>(column);
    const float y0 = top + height * static_cast<float>(row);
    return {x0, x0 + width, y0, y0 + height};
}

// Layout 0: one wide image on top, four in a 2 x 2 grid below.
FlareImageRect LargeAndFour(std::uint32_t image)
{
    if (image == 0)
        return {0.0f, 1.0f, 0.0f, 0.5f};
    return Cell((image - 1) % 2, (image - 1) / 2, 0.0f, 0.5f, 0.5f, 0.25f);
}

// Layout 1: one wide image on top, two below it on the left, eight small ones
// in the lower right quarter.
FlareImageRect LargeTwoAndEight(std::uint32_t image)
{
    switch (image)
    {
    case 0:
        return {0.0f, 1.0f, 0.0f, 0.5f};
    case 1:
        return {0.0f, 0.5f, 0.5f, 0.75f};
    case 2:
        return {0.0f, 0.5f, 0.75f, 1.0f};
    default:
        return Cell((image - 3) % 2, (image - 3) / 2, 0.5f, 0.5f, 0.25f, 0.125f);
    }
}

FlareImageRect Grid(int cellsPerSide, std::uint32_t image)
{
    const auto cells = static_cast<std::uint32_t>(cellsPerSide);
    const float size = 1.0f / static_cast<float>(cellsPerSide);
    return Cell(image % cells, image / cells, 0.0f, 0.0f, size, size);
}
} // namespace

FlareImageRect GetFlareImageRect(int textureLayout, std::uint32_t image, float halfTexelX, float halfTexelY)
{
    FlareImageRect rect;
    if (textureLayout == 0)
        rect = LargeAndFour(image);
    else if (textureLayout == 1)
        rect = LargeTwoAndEight(image);
    else
        rect = Grid(textureLayout - 1, image);
    // The first three images of layout 1 touch the texture's left and top
    // edges without an inset.
    const bool edgeInset = !(textureLayout == 1 && image <= 2);
    if (edgeInset)
    {
        rect.x0 += halfTexelX;
        rect.y0 += halfTexelY;
    }
    rect.x1 -= halfTexelX;
    rect.y1 -= halfTexelY;
    return rect;
}

/*
 * Shrinks a rectangle to the part that lies inside another.
 */
#include "Runtime/Geometry/Rect.h"

#include <algorithm>

void ClipRectToRect(Rectf& rect, const Rectf& bounds)
{
    const float left = std::max(rect.x, bounds.x);
    const float bottom = std::max(rect.y, bounds.y);
    const float right = std::min(rect.x + rect.width, bounds.x + bounds.width);
    const float top = std::min(rect.y + rect.height, bounds.y + bounds.height);
    // Written only now, because right and top needed the old position; a negative extent becomes
    // 0.
    rect.x = left;
    rect.y = bottom;
    rect.width = std::max(right - left, 0.0f);
    rect.height = std::max(top - bottom, 0.0f);
}

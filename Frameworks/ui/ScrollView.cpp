/*
 * Scrolls by moving the bounds origin; paging goes through the same clamped setter.
 */
#include "Frameworks/ui/ScrollView.h"

#include <algorithm>
#include <cmath>

namespace ui {

ScrollView::ScrollView(Rect frame) : View(frame)
{
    setClipsToBounds(true);
}

void ScrollView::setContentOffset(Point offset, bool)
{
    const Rect b = bounds();
    // Content 1000 wide in a view of 400 scrolls from 0 to 600; narrower content stays at 0.
    const float maxX = std::max(0.0f, contentSize_.width - b.width());
    const float maxY = std::max(0.0f, contentSize_.height - b.height());
    setBounds({{std::clamp(offset.x, 0.0f, maxX), std::clamp(offset.y, 0.0f, maxY)}, b.size});
}

int ScrollView::currentPage() const
{
    const float width = bounds().width();
    // An offset of 500 at width 320 is 1.56 pages, so page 2.
    return width > 0 ? static_cast<int>(std::lround(contentOffset().x / width)) : 0;
}

void ScrollView::scrollToPage(int page, bool animated)
{
    setContentOffset({bounds().width() * static_cast<float>(page), contentOffset().y}, animated);
}

}  // namespace ui

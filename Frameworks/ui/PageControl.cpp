/*
 * Keeps a page index within a page count, steps it on taps and draws one dot per page.
 */
#include "Frameworks/ui/PageControl.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {

PageControl::PageControl(Rect frame) : Control(frame)
{
    setOpaque(false);
}

void PageControl::setNumberOfPages(int pages)
{
    numberOfPages_ = std::max(0, pages);
    // A smaller count pulls the index back: with index 4, going from five pages to three gives 2.
    setCurrentPage(currentPage_);
}

void PageControl::setCurrentPage(int page)
{
    currentPage_ = std::clamp(page, 0, std::max(0, numberOfPages_ - 1));
}

bool PageControl::handleTap(Point point)
{
    if (!isEnabled())
        return true;
    const Rect b = bounds();
    const int before = currentPage_;
    // At either end the clamp leaves the index unchanged, and then no event is sent.
    setCurrentPage(point.x >= b.minX() + b.width() / 2 ? currentPage_ + 1 : currentPage_ - 1);
    if (currentPage_ != before)
        sendActionsForControlEvents(ControlEventValueChanged);
    return true;
}

void PageControl::drawRect(cairo_t* cr, Rect)
{
    if (hidesForSinglePage_ && numberOfPages_ <= 1)
        return;
    const Rect b = bounds();
    constexpr float spacing = 16;
    // Centres the row: three dots in a width of 320 start at 160 - 16 = 144.
    float x = b.minX() + b.width() / 2 - spacing * float(numberOfPages_ - 1) / 2;
    for (int page = 0; page < numberOfPages_; ++page, x += spacing) {
        cairo_arc(cr, x, b.minY() + b.height() / 2, 3.5, 0, 2 * M_PI);
        cairo_set_source_rgba(cr, 1, 1, 1, page == currentPage_ ? 1 : 0.35);
        cairo_fill(cr);
    }
}

}  // namespace ui

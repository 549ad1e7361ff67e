#pragma once
// The dots of a paged view: a tap on the right half moves to the next page,
// on the left half to the previous one, and sends value-changed.

#include "Frameworks/ui/Control.h"

namespace ui {

class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {0, 0, 320, 36});

    int numberOfPages() const { return numberOfPages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return currentPage_; }
    // Kept within the pages.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }

    bool handleTap(Point point) override;
    void drawRect(cairo_t* cr, Rect rect) override;

private:
    int numberOfPages_ = 0;
    int currentPage_ = 0;
    bool hidesForSinglePage_ = false;
};

}  // namespace ui

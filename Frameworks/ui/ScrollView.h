#pragma once
// A view whose bounds origin is the scrolled position over a larger content;
// with paging it comes to rest on whole pages of its own width.

#include "Frameworks/ui/View.h"

namespace ui {

class ScrollView : public View {
public:
    explicit ScrollView(Rect frame = {});

    Size contentSize() const { return contentSize_; }
    void setContentSize(Size size) { contentSize_ = size; }
    Point contentOffset() const { return bounds().origin; }
    // Kept within the content, as a finger cannot drag it further.
    virtual void setContentOffset(Point offset, bool animated = false);
    bool isPagingEnabled() const { return pagingEnabled_; }
    void setPagingEnabled(bool paging) { pagingEnabled_ = paging; }
    bool isScrollEnabled() const { return scrollEnabled_; }
    void setScrollEnabled(bool enabled) { scrollEnabled_ = enabled; }
    // The page shown when paging: the offset in widths, rounded.
    int currentPage() const;
    void scrollToPage(int page, bool animated = false);

private:
    Size contentSize_{};
    bool pagingEnabled_ = false;
    bool scrollEnabled_ = true;
};

}  // namespace ui

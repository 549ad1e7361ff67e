#pragma once
// A spinner that shows something is under way; hidden while stopped unless
// told otherwise.

#include "Frameworks/ui/View.h"

namespace ui {

class ActivityIndicatorView : public View {
public:
    explicit ActivityIndicatorView(Rect frame = {0, 0, 20, 20});

    void startAnimating();
    void stopAnimating();
    bool isAnimating() const { return animating_; }
    bool hidesWhenStopped() const { return hidesWhenStopped_; }
    void setHidesWhenStopped(bool hides);
    // 0 large white, 1 white, 2 grey.
    int activityIndicatorViewStyle() const { return style_; }
    void setActivityIndicatorViewStyle(int style) { style_ = style; }

    void drawRect(cairo_t* cr, Rect rect) override;

private:
    bool animating_ = false;
    bool hidesWhenStopped_ = true;
    int style_ = 1;
};

}  // namespace ui

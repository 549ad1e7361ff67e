#pragma once
// A popover: another controller's view shown beside a rectangle of a view,
// over everything else in that view's window. While it shows, a clear layer
// under it covers the window, so a touch outside it dismisses it (and tells
// the delegate) instead of reaching the views below; dismissing it in code
// does not tell the delegate.

#include "Frameworks/ui/ViewController.h"

#include <memory>

namespace ui {

class PopoverController;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

// Which way the popover's arrow may point, towards the rectangle it is shown
// from: up puts the popover below the rectangle, down above it.
enum PopoverArrowDirection : unsigned { PopoverArrowDirectionUp = 1, PopoverArrowDirectionDown = 2 };

class PopoverController {
public:
    explicit PopoverController(std::shared_ptr<ViewController> content);
    ~PopoverController();

    const std::shared_ptr<ViewController>& contentViewController() const { return content_; }
    Size popoverContentSize() const { return contentSize_; }
    void setPopoverContentSize(Size size) { contentSize_ = size; }
    PopoverControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(PopoverControllerDelegate* delegate) { delegate_ = delegate; }
    bool isPopoverVisible() const { return visible_; }

    // Shows the content beside rect (in view's bounds), kept within the root:
    // above it when the arrow may point down, else below it.
    void presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(Rect rect, View& view, unsigned directions,
                                                                       bool animated);
    void dismissPopoverAnimated(bool animated);
    // The user touched outside the popover.
    void dismissByTouchOutside();

private:
    std::shared_ptr<ViewController> content_;
    Size contentSize_{320, 480};
    PopoverControllerDelegate* delegate_ = nullptr;
    bool visible_ = false;
    std::shared_ptr<View> outside_;
};

}  // namespace ui

#pragma once
// A popover: another controller's view shown beside a rectangle of a view,
// over everything else in that view's window. A touch outside it dismisses
// it and tells the delegate; dismissing it in code does not.

#include "Frameworks/ui/ViewController.h"

#include <memory>

namespace ui {

class PopoverController;

class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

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

    // Shows the content under rect (in view's bounds), kept within the root.
    void presentPopoverFromRectInView(Rect rect, View& view, bool animated);
    void dismissPopoverAnimated(bool animated);
    // The user touched outside the popover.
    void dismissByTouchOutside();

private:
    std::shared_ptr<ViewController> content_;
    Size contentSize_{320, 480};
    PopoverControllerDelegate* delegate_ = nullptr;
    bool visible_ = false;
};

}  // namespace ui

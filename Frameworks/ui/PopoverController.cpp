/*
 * Shows a controller's view as a popover by adding two views to the topmost superview: a clear
 * layer over its whole bounds, then the content above it. A tap on the layer leads to
 * dismissByTouchOutside(), which dismisses and then tells the delegate. The visible flag guards
 * both ways of dismissing, so a repeated call does nothing.
 */
#include "Frameworks/ui/PopoverController.h"

#include <algorithm>
#include <functional>

namespace ui {

namespace {

// The clear layer between a popover and the rest of its window: it takes
// every touch that misses the popover.
class TouchOutsideView final : public View {
public:
    TouchOutsideView(Rect frame, std::function<void()> touched) : View(frame), touched_(std::move(touched))
    {
        setAutoresizingMask(ViewAutoresizingFlexibleWidth | ViewAutoresizingFlexibleHeight);
    }
    bool handleTap(Point) override
    {
        // The call may release this view: keep the action alive through it.
        const std::function<void()> touched = touched_;
        touched();
        return true;
    }

private:
    std::function<void()> touched_;
};

}  // namespace

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

PopoverController::~PopoverController()
{
    // The clear layer's action holds a bare pointer to this object, so the layer has to leave the
    // view tree first.
    if (visible_)
        dismissPopoverAnimated(false);
}

void PopoverController::presentPopoverFromRectInViewPermittedArrowDirectionsAnimated(Rect rect, View& view,
                                                                                      unsigned directions,
                                                                                      bool animated)
{
    if (!content_)
        return;
    if (visible_)
        dismissPopoverAnimated(false);
    View* root = &view;
    while (root->superview())
        root = root->superview();
    const bool above = (directions & PopoverArrowDirectionDown) != 0;
    // The middle of the rectangle's top or bottom edge, in root coordinates. With a 320 by 480
    // popover above an anchor at (700, 600) in a 768 by 1024 root, x is 540 held to 448 and y is
    // 120.
    const Point anchor =
        view.convertPointToView({rect.minX() + rect.width() / 2, above ? rect.minY() : rect.maxY()}, root);
    const Rect rootBounds = root->bounds();
    // The inner max keeps the clamp's range valid when the popover is wider than the root; it then
    // sits at the left edge.
    const float x = std::clamp(anchor.x - contentSize_.width / 2, rootBounds.minX(),
                               std::max(rootBounds.minX(), rootBounds.maxX() - contentSize_.width));
    const float y = std::clamp(above ? anchor.y - contentSize_.height : anchor.y, rootBounds.minY(),
                               std::max(rootBounds.minY(), rootBounds.maxY() - contentSize_.height));
    content_->viewWillAppear(animated);
    outside_ = std::make_shared<TouchOutsideView>(rootBounds, [this] { dismissByTouchOutside(); });
    // Added before the content, so that the content lies on top and gets its own touches.
    root->addSubview(outside_);
    const std::shared_ptr<View>& shown = content_->view();
    shown->setFrame({x, y, contentSize_.width, contentSize_.height});
    root->addSubview(shown);
    visible_ = true;
    content_->viewDidAppear(animated);
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    if (!visible_)
        return;
    // Cleared before the callbacks, so a dismissal made from within one of them returns at once.
    visible_ = false;
    content_->viewWillDisappear(animated);
    content_->view()->removeFromSuperview();
    outside_->removeFromSuperview();
    content_->viewDidDisappear(animated);
}

void PopoverController::dismissByTouchOutside()
{
    if (!visible_)
        return;
    dismissPopoverAnimated(true);
    if (delegate_)
        delegate_->popoverControllerDidDismissPopover(*this);
}

}  // namespace ui

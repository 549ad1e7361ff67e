#include "Frameworks/ui/PopoverController.h"

#include <algorithm>

namespace ui {

PopoverController::PopoverController(std::shared_ptr<ViewController> content) : content_(std::move(content)) {}

PopoverController::~PopoverController()
{
    if (visible_)
        dismissPopoverAnimated(false);
}

void PopoverController::presentPopoverFromRectInView(Rect rect, View& view, bool animated)
{
    if (!content_)
        return;
    View* root = &view;
    while (root->superview())
        root = root->superview();
    const Point anchor = view.convertPointToView({rect.minX() + rect.width() / 2, rect.maxY()}, root);
    const Rect rootBounds = root->bounds();
    const float x = std::clamp(anchor.x - contentSize_.width / 2, rootBounds.minX(),
                               std::max(rootBounds.minX(), rootBounds.maxX() - contentSize_.width));
    content_->viewWillAppear(animated);
    const std::shared_ptr<View>& shown = content_->view();
    shown->setFrame({x, anchor.y, contentSize_.width, contentSize_.height});
    root->addSubview(shown);
    visible_ = true;
    content_->viewDidAppear(animated);
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    if (!visible_)
        return;
    visible_ = false;
    content_->viewWillDisappear(animated);
    content_->view()->removeFromSuperview();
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

/*
 * Swaps child controllers' views in and out of this controller's own view as its stack changes.
 * Push and pop both detach the outgoing view before show() attaches the incoming one, with the
 * will and did calls wrapped around each step.
 */
#include "Frameworks/ui/NavigationController.h"

namespace ui {

NavigationController::NavigationController(std::shared_ptr<ViewController> root)
{
    if (root)
        pushViewController(root, false);
}

NavigationController::~NavigationController()
{
    // Controllers are shared and may outlive this object, so their back pointers are cleared.
    for (const std::shared_ptr<ViewController>& controller : stack_)
        controller->setNavigationController(nullptr);
}

void NavigationController::show(ViewController& controller, bool animated)
{
    controller.viewWillAppear(animated);
    const std::shared_ptr<View>& shown = controller.view();
    // The frame is set at each showing, which picks up a size change made while the controller was
    // covered.
    shown->setFrame(view()->bounds());
    view()->addSubview(shown);
    controller.viewDidAppear(animated);
}

void NavigationController::pushViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    if (!controller)
        return;
    if (!stack_.empty()) {
        stack_.back()->viewWillDisappear(animated);
        stack_.back()->view()->removeFromSuperview();
        stack_.back()->viewDidDisappear(animated);
    }
    stack_.push_back(controller);
    controller->setNavigationController(this);
    show(*controller, animated);
}

std::shared_ptr<ViewController> NavigationController::popViewController(bool animated)
{
    if (stack_.size() < 2)
        return nullptr;
    // This copy keeps the controller alive after the stack drops it.
    std::shared_ptr<ViewController> leaving = stack_.back();
    stack_.pop_back();
    leaving->viewWillDisappear(animated);
    leaving->view()->removeFromSuperview();
    leaving->viewDidDisappear(animated);
    leaving->setNavigationController(nullptr);
    show(*stack_.back(), animated);
    return leaving;
}

}  // namespace ui

/*
 * Keeps the root controller's view as large as the window, both when a controller is set and after
 * a turn. A turn runs in a fixed order: the controller is warned, the status bar and the window
 * change, the root view is resized, and the controller is told it is done.
 */
#include "Frameworks/ui/Window.h"

#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"

namespace ui {

Window::Window() : View(Device::screenBounds()) {}

Window::~Window()
{
    Application::shared().viewWillGo(this);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller)
{
    if (rootViewController_)
        rootViewController_->view()->removeFromSuperview();
    rootViewController_ = std::move(controller);
    if (!rootViewController_)
        return;
    const std::shared_ptr<View>& rootView = rootViewController_->view();
    rootView->setFrame(bounds());
    addSubview(rootView);
}

void Window::makeKeyAndVisible()
{
    Application::shared().setKeyWindow(this);
    setHidden(false);
}

void Window::rotateTo(InterfaceOrientation orientation)
{
    // Read before the status bar is changed below, because didRotate needs the orientation that
    // was left.
    const InterfaceOrientation from = Application::shared().statusBarOrientation();
    // The controller may go while it hears of the turn.
    const std::shared_ptr<ViewController> root = rootViewController_;
    if (root)
        root->willRotateToInterfaceOrientationDuration(orientation, 0);
    Application::shared().setStatusBarOrientation(orientation);
    const Size portrait = Device::current().screenSize;
    // The screen size is taken as portrait: 320 by 480 becomes 480 by 320 in landscape.
    const Size size = isLandscape(orientation) ? Size{portrait.height, portrait.width} : portrait;
    setFrame({{0, 0}, size});
    if (root) {
        root->view()->setFrame(bounds());
        root->didRotateFromInterfaceOrientation(from);
    }
}

}  // namespace ui

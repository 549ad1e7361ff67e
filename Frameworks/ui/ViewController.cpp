/*
 * Ties a controller to its view and to the controllers it presents. The view is made on the first
 * call of view(), and setView keeps its pointer back to the controller in step. A presenter owns
 * the presented controller, which points back with a raw pointer.
 */
#include "Frameworks/ui/ViewController.h"

#include "Frameworks/ui/Device.h"

namespace ui {

ViewController::ViewController(std::string nibName) : nibName_(std::move(nibName)) {}

ViewController::~ViewController()
{
    if (presented_)
        presented_->presenting_ = nullptr;
    // The view may have other owners, so its pointer to this controller must go.
    setView(nullptr);
}

const std::shared_ptr<View>& ViewController::view()
{
    if (!view_) {
        loadView();
        // An overridden loadView may set no view. One is in place before viewDidLoad, so calling
        // view() there does not load again.
        if (!view_)
            setView(std::make_shared<View>(Device::screenBounds()));
        viewDidLoad();
    }
    return view_;
}

void ViewController::setView(std::shared_ptr<View> view)
{
    // Left alone if another controller has since claimed the view.
    if (view_ && view_->viewController() == this)
        view_->setViewController(nullptr);
    view_ = std::move(view);
    if (view_)
        view_->setViewController(this);
}

void ViewController::loadView()
{
    setView(std::make_shared<View>(Device::screenBounds()));
    view_->setBackgroundColor(Color::whiteColor());
}

void ViewController::presentViewController(const std::shared_ptr<ViewController>& controller, bool animated)
{
    // One presentation at a time: a second is ignored until the first is dismissed.
    if (!controller || presented_)
        return;
    presented_ = controller;
    controller->presenting_ = this;
    controller->viewWillAppear(animated);
    const std::shared_ptr<View>& presentedView = controller->view();
    presentedView->setFrame(view()->bounds());
    view()->addSubview(presentedView);
    controller->viewDidAppear(animated);
}

void ViewController::dismissViewController(bool animated)
{
    // Sent to the presented controller, it dismisses itself through its presenter.
    if (!presented_ && presenting_) {
        presenting_->dismissViewController(animated);
        return;
    }
    if (!presented_)
        return;
    // The move empties presented_ before the messages go out, and the local pointer keeps the
    // controller alive until the last of them.
    const std::shared_ptr<ViewController> leaving = std::move(presented_);
    leaving->viewWillDisappear(animated);
    leaving->view()->removeFromSuperview();
    leaving->presenting_ = nullptr;
    leaving->viewDidDisappear(animated);
}

namespace {
int& rotationAttemptCount()
{
    static int count = 0;
    return count;
}
}  // namespace

void ViewController::attemptRotationToDeviceOrientation()
{
    ++rotationAttemptCount();
}

int ViewController::rotationAttempts()
{
    return rotationAttemptCount();
}

}  // namespace ui

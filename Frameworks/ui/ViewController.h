#pragma once
// A view controller: makes its view on first use (from code named after its
// nib), hears the view's appearance, presents others modally and sits in a
// navigation stack.

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Responder.h"
#include "Frameworks/ui/View.h"

#include <memory>
#include <string>

namespace ui {

class NavigationController;

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    explicit ViewController(std::string nibName = {});
    virtual ~ViewController();
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // The class name as logs and the view-handler factory name it.
    virtual std::string className() const { return "UIViewController"; }
    const std::string& nibName() const { return nibName_; }

    // Loads the view on first use: loadView, then viewDidLoad.
    const std::shared_ptr<View>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    void setView(std::shared_ptr<View> view);

    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool) {}
    virtual void viewDidAppear(bool) {}
    virtual void viewWillDisappear(bool) {}
    virtual void viewDidDisappear(bool) {}
    virtual bool prefersStatusBarHidden() const { return false; }
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const
    {
        return orientation == InterfaceOrientation::Portrait;
    }
    // The window turns: its root controller hears of it before and after
    // its view takes the turned screen's size.
    virtual void willRotateToInterfaceOrientationDuration(InterfaceOrientation, double) {}
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation) {}
    // Asks the system to turn the interface to the device's orientation.
    // Nothing turns on Linux: the attempts are counted for the host and tests.
    static void attemptRotationToDeviceOrientation();
    static int rotationAttempts();

    // Whether the view asks to be laid out under the status bar too.
    bool wantsFullScreenLayout() const { return wantsFullScreenLayout_; }
    void setWantsFullScreenLayout(bool wants) { wantsFullScreenLayout_ = wants; }

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // Shows another controller's view over this one's, with the appearance
    // messages on both sides.
    void presentViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    void dismissViewController(bool animated);
    const std::shared_ptr<ViewController>& presentedViewController() const { return presented_; }
    ViewController* presentingViewController() const { return presenting_; }

    NavigationController* navigationController() const { return navigationController_; }
    void setNavigationController(NavigationController* navigation) { navigationController_ = navigation; }

private:
    std::string nibName_;
    std::string title_;
    std::shared_ptr<View> view_;
    std::shared_ptr<ViewController> presented_;
    ViewController* presenting_ = nullptr;
    NavigationController* navigationController_ = nullptr;
    bool wantsFullScreenLayout_ = false;
};

}  // namespace ui

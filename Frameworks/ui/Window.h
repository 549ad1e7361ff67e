#pragma once
// The app's window: the size of the main screen, holding the root view
// controller's view. Rotating it turns the status bar and resizes the root
// view, whose subviews then follow their autoresizing masks.

#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/View.h"

#include <memory>

namespace ui {

class ViewController;

class Window : public View {
public:
    // The main screen's bounds.
    Window();
    ~Window() override;

    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    void setRootViewController(std::shared_ptr<ViewController> controller);
    void makeKeyAndVisible();
    void rotateTo(InterfaceOrientation orientation);

private:
    std::shared_ptr<ViewController> rootViewController_;
};

}  // namespace ui

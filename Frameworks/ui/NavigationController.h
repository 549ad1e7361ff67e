#pragma once
// A stack of view controllers of which the top one's view is shown.

#include "Frameworks/ui/ViewController.h"

#include <vector>

namespace ui {

class NavigationController : public ViewController {
public:
    explicit NavigationController(std::shared_ptr<ViewController> root);
    ~NavigationController() override;
    std::string className() const override { return "UINavigationController"; }

    void pushViewController(const std::shared_ptr<ViewController>& controller, bool animated);
    // Answers the controller taken off; the root stays.
    std::shared_ptr<ViewController> popViewController(bool animated);
    const std::vector<std::shared_ptr<ViewController>>& viewControllers() const { return stack_; }
    ViewController* topViewController() const { return stack_.empty() ? nullptr : stack_.back().get(); }
    // No bar is drawn here; the flag is what the screens asked for.
    bool isNavigationBarHidden() const { return navigationBarHidden_; }
    void setNavigationBarHidden(bool hidden) { navigationBarHidden_ = hidden; }

private:
    void show(ViewController& controller, bool animated);

    std::vector<std::shared_ptr<ViewController>> stack_;
    bool navigationBarHidden_ = false;
};

}  // namespace ui

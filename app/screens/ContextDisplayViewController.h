#pragma once
// The part every hosted action view shares: a view controller that keeps its
// context and a cleared-on-exit pointer to its hosting cell, hides the status
// bar and stays upright.

#include "app/screens/IContextDisplayViewDelegate.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>

namespace quorva {

class ContextDisplayViewController : public ui::ViewController, public IContextDisplayViewDelegate {
public:
    using ui::ViewController::ViewController;
    ~ContextDisplayViewController() override;

    ui::ViewController& viewController() override { return *this; }
    float heightOfView() override { return view()->frame().height(); }
    const std::shared_ptr<Context>& context() const override { return context_; }
    void setContext(std::shared_ptr<Context> context) override { context_ = std::move(context); }
    IContextDisplayViewLoadedDelegate* delegate() const override { return delegate_; }
    void setDelegate(IContextDisplayViewLoadedDelegate* delegate) override { delegate_ = delegate; }

    bool prefersStatusBarHidden() const override { return true; }

    // The width of an action view: 280 on the phone; on the iPad 680 in
    // landscape, else 740.
    static float widthOfView();
    // The views' own choice of device: the pad idiom.
    static bool deviceIsPad();

protected:
    // Tells the hosting row, if any, that the view is laid out.
    void tellHostingRowLoaded();
    // Marks the context complete (status 1), then tells the hosting row.
    void markContextComplete();

private:
    std::shared_ptr<Context> context_;
    IContextDisplayViewLoadedDelegate* delegate_ = nullptr;
};

}  // namespace quorva

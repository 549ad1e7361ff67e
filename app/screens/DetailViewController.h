#pragma once
// Stand-in of the phone's place detail page: it holds the place it shows
// and a Done button that tells its delegate; the caller removes the page.

#include "app/screens/IModalViewControllerDelegate.h"
#include "Frameworks/foundation/Value.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/ViewController.h"

namespace quorva {

class DetailViewController : public ui::ViewController {
public:
    explicit DetailViewController(std::string nibName = "DetailViewController");

    std::string className() const override { return "DetailViewController"; }
    void loadView() override;

    const foundation::Value& yelpResult() const { return yelpResult_; }
    void setYelpResult(foundation::Value place) { yelpResult_ = std::move(place); }
    // Not retained: the delegate clears it before it goes.
    IModalViewControllerDelegate* delegate() const { return delegate_; }
    void setDelegate(IModalViewControllerDelegate* delegate) { delegate_ = delegate; }
    const std::shared_ptr<ui::Button>& doneButton() const { return doneButton_; }
    void doneButtonPressed(ui::Control& sender);

private:
    foundation::Value yelpResult_;
    IModalViewControllerDelegate* delegate_ = nullptr;
    std::shared_ptr<ui::Button> doneButton_;
};

}  // namespace quorva

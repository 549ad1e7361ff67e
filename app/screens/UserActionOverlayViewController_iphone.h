/*
 * Supplies the phone's parts of UserActionOverlayViewController: the page measurements, the
 * conversation screen and the delegate link between that screen and the overlay. The base class
 * reaches them through the virtual methods, and viewDidLoad has to run before the conversation
 * screen is used.
 */
#pragma once
// The phone's overlay: 320-point pages, the conversation screen on the second.

#include "app/screens/UserActionOverlayViewController.h"

namespace quorva {

class PondraWolframViewController;

class UserActionOverlayViewController_iphone final : public UserActionOverlayViewController {
public:
    // nibName: "UserActionOverlayViewController_iphone" or
    // "UserActionOverlayViewController_iphoneFive".
    explicit UserActionOverlayViewController_iphone(std::string nibName);
    ~UserActionOverlayViewController_iphone() override;

    std::string className() const override { return "UserActionOverlayViewController_iphone"; }
    void viewDidLoad() override;

    std::shared_ptr<PondraWolframViewController> myWolframAlphaViewController() const override;
    const std::shared_ptr<PondraWolframViewController>& wolframAlphaViewController() const
    {
        return wolframAlphaViewController_;
    }
    void invokeQuorvaInBackground() override;

    // 568 on a tall iPhone, else 480.
    static float pageHeight();

protected:
    PageGeometry pageGeometry() const override;
    void connectConversationPage() override;

private:
    // Null until viewDidLoad. Callers of the getters can share ownership, so the destructor takes
    // the overlay out as delegate.
    std::shared_ptr<PondraWolframViewController> wolframAlphaViewController_;
};

}  // namespace quorva

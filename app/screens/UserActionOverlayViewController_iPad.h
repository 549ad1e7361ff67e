#pragma once
// The iPad's overlay: 768 x 1024 pages, the iPad conversation screen on the
// second, laid out each time the overlay is about to appear. It keeps the
// answer's text on the label after speech, and a drag back to the character
// page resumes the engine.

#include "app/screens/DetailsViewController.h"
#include "app/screens/UserActionOverlayViewController.h"

namespace quorva {

class UserActionOverlayViewController_iPad final : public UserActionOverlayViewController {
public:
    static constexpr double kHeaderRefreshDelay = 0.3;

    UserActionOverlayViewController_iPad();
    ~UserActionOverlayViewController_iPad() override;

    std::string className() const override { return "UserActionOverlayViewController_iPad"; }
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void refreshScrollView() override;

    std::shared_ptr<PondraWolframViewController> myWolframAlphaViewController() const override;
    const std::shared_ptr<DetailsViewController>& detailsViewController() const { return detailsViewController_; }
    const std::shared_ptr<ui::View>& leftTouchView() const { return leftTouchView_; }
    void invokeQuorvaInBackground() override;
    void scrollViewDidEndDecelerating() override;

    void stopSpeech() override;
    void dissmissActionSheetAnimationIndex(void*, bool, int) override {}

protected:
    PageGeometry pageGeometry() const override { return {768, 1024, 90}; }
    void connectConversationPage() override;
    void didReachConversationPage() override;
    bool returnsToPlainIdle() const override;

private:
    std::shared_ptr<DetailsViewController> detailsViewController_;
    std::shared_ptr<ui::View> leftTouchView_;
    std::shared_ptr<foundation::Timer> headerRefresh_;
};

}  // namespace quorva

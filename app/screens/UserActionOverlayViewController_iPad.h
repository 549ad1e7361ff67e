#pragma once
// The iPad's overlay: pages of the whole screen (768 x 1024, or 1024 x 768
// once the tablet is turned), the iPad conversation screen on the second,
// laid out each time the overlay is about to appear and each time the tablet
// turns. It keeps the answer's text on the label after speech, and a drag
// back to the character page resumes the engine.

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
    // The conversation screen hears of the turn too.
    void willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

    std::shared_ptr<PondraWolframViewController> myWolframAlphaViewController() const override;
    const std::shared_ptr<DetailsViewController>& detailsViewController() const { return detailsViewController_; }
    const std::shared_ptr<ui::View>& leftTouchView() const { return leftTouchView_; }
    void invokeQuorvaInBackground() override;
    void scrollViewDidEndDecelerating() override;

    void stopSpeech() override;
    void dissmissActionSheetAnimationIndex(void*, bool, int) override {}

protected:
    PageGeometry pageGeometry() const override;
    void connectConversationPage() override;
    void didReachConversationPage() override;
    bool returnsToPlainIdle() const override;

private:
    // The pages side by side at the screen's size, the current one in view.
    void layOutPages();

    std::shared_ptr<DetailsViewController> detailsViewController_;
    std::shared_ptr<ui::View> leftTouchView_;
    std::shared_ptr<foundation::Timer> headerRefresh_;
};

}  // namespace quorva

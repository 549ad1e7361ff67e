// The phone's place detail page over the conversation: opened when a place
// list's row is touched, closed by its Done button.

#include "app/screens/DetailViewController.h"
#include "app/screens/PondraWolframViewController.h"
#include "Frameworks/foundation/RunLoop.h"

namespace quorva {

void PondraWolframViewController::selectPlacesResult(const foundation::Notification& notification)
{
    stopAudioPlayback();
    if (mainDetailViewController_) {
        // A second touch before Done replaces the page rather than stacking it.
        mainDetailViewController_->setDelegate(nullptr);
        mainDetailViewController_->view()->removeFromSuperview();
    }
    mainDetailViewController_ = std::make_shared<DetailViewController>("DetailViewController");
    mainDetailViewController_->setYelpResult(notification.userInfo.get("YelpResult"));
    mainDetailViewController_->setDelegate(this);
    view()->addSubview(mainDetailViewController_->view());
    setQuorvaOverlayState(1);
}

void PondraWolframViewController::doneWithDetailViewController()
{
    pretendFree();
    if (mainDetailViewController_) {
        mainDetailViewController_->setDelegate(nullptr);
        mainDetailViewController_->view()->removeFromSuperview();
        // The page's Done button is still reporting its touch: the page goes
        // once that is over.
        foundation::RunLoop::main().post([page = std::move(mainDetailViewController_)] {});
    }
    setQuorvaOverlayState(0);
    startAutomaticRecording();
}

}  // namespace quorva

#include "app/screens/UserActionOverlayViewController_iPad.h"

#include "app/host/AppController.h"
#include "app/speech/AnimationProvider.h"
#include "Frameworks/foundation/RunLoop.h"

namespace quorva {

UserActionOverlayViewController_iPad::UserActionOverlayViewController_iPad()
    : UserActionOverlayViewController("UserActionOverlayViewController_iPad", CharacterAnimationStates::Device::Pad)
{
}

UserActionOverlayViewController_iPad::~UserActionOverlayViewController_iPad()
{
    finishBackgroundWork();
    if (headerRefresh_)
        headerRefresh_->invalidate();
    if (detailsViewController_ && detailsViewController_->delegate() == this)
        detailsViewController_->setDelegate(nullptr);
}

// The nib adds a strip along the conversation page's left edge, kept above
// the page so a drag starting there moves the pages rather than the page's
// own lists.
void UserActionOverlayViewController_iPad::loadView()
{
    UserActionOverlayViewController::loadView();
    const PageGeometry page = pageGeometry();
    leftTouchView_ = std::make_shared<ui::View>(ui::Rect{page.width, 0, 20, page.height});
    leftTouchView_->setOpaque(false);
    scrollView()->addSubview(leftTouchView_);
    // A turned tablet keeps the pages' width; their height follows the
    // screen, so the conversation page keeps its buttons at its foot.
    scrollView()->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    leftTouchView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
}

void UserActionOverlayViewController_iPad::viewDidLoad()
{
    setSpeakingCompleted(true);
    resetAnimationFlags();
    showStatusLabel(kPrompt);
    AppController::shared().setIPadOverlay(std::dynamic_pointer_cast<OverlayView>(shared_from_this()));
    prepareCharacterPage();
    detailsViewController_ = std::make_shared<DetailsViewController>();
    scrollToPreferredViewController();
}

void UserActionOverlayViewController_iPad::viewWillAppear(bool)
{
    refreshScrollView();
}

void UserActionOverlayViewController_iPad::refreshScrollView()
{
    detailsViewController_->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    scrollView()->addSubview(detailsViewController_->view());
    UserActionOverlayViewController::refreshScrollView();
}

std::shared_ptr<PondraWolframViewController> UserActionOverlayViewController_iPad::myWolframAlphaViewController() const
{
    return detailsViewController_;
}

void UserActionOverlayViewController_iPad::connectConversationPage()
{
    detailsViewController_->setDelegate(this);
    scrollView()->bringSubviewToFront(leftTouchView_.get());
}

void UserActionOverlayViewController_iPad::invokeQuorvaInBackground()
{
    detailsViewController_->startRecordingInMainThread();
}

void UserActionOverlayViewController_iPad::didReachConversationPage()
{
    if (headerRefresh_)
        headerRefresh_->invalidate();
    headerRefresh_ = foundation::RunLoop::main().performAfterDelay(kHeaderRefreshDelay,
                                                                   [this] { detailsViewController_->refreshHeaderView(); });
}

bool UserActionOverlayViewController_iPad::returnsToPlainIdle() const
{
    return animationState() == AnimationProvider::idleState || statusLabelText() == kPrompt;
}

void UserActionOverlayViewController_iPad::scrollViewDidEndDecelerating()
{
    if (scrollView()->contentOffset().x <= 0)
        AppController::shared().pauseMirun(false);
}

void UserActionOverlayViewController_iPad::stopSpeech()
{
    animationStates().stopAllTimers();
    setAnimationState(AnimationProvider::idleState);
}

}  // namespace quorva

/*
 * Adapts the shared overlay to a tablet that turns, with a DetailsViewController as its
 * conversation page. Page width comes from the current orientation, and layOutPages reapplies it
 * to both pages, the edge strip and the scroll offset after each appearance and rotation.
 * viewDidLoad creates the conversation controller that layout, rotation and voice requests use
 * unchecked, so the view must be loaded before them. Work that can call back later, on the queue
 * or by timer, is stopped in the destructor.
 */
#include "app/screens/UserActionOverlayViewController_iPad.h"

#include "app/host/AppController.h"
#include "app/speech/AnimationProvider.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"

namespace quorva {

UserActionOverlayViewController_iPad::UserActionOverlayViewController_iPad()
    : UserActionOverlayViewController("UserActionOverlayViewController_iPad", CharacterAnimationStates::Device::Pad)
{
}

UserActionOverlayViewController_iPad::~UserActionOverlayViewController_iPad()
{
    // Has to be first: a running operation calls invokeQuorvaInBackground, which uses this class's
    // members.
    finishBackgroundWork();
    // The delayed call holds a plain pointer to this overlay.
    if (headerRefresh_)
        headerRefresh_->invalidate();
    // The controller is shared and may live on, so its link back is cut, but only if it still
    // points here. It is null if the view never loaded.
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
    // With a width of 768 the strip covers 768 to 788, while the conversation page starts at 769.
    leftTouchView_ = std::make_shared<ui::View>(ui::Rect{page.width, 0, 20, page.height});
    leftTouchView_->setOpaque(false);
    scrollView()->addSubview(leftTouchView_);
    // A turned tablet: the pages take the screen's height from the window
    // (their width is laid out), and the character's controls keep their
    // place around the middle, the status and the page dots at the foot.
    constexpr unsigned fill = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;
    // Flexible side margins keep a view centred as the width changes; adding the top margin in
    // foot keeps its distance from the bottom edge.
    constexpr unsigned sides = ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin;
    constexpr unsigned foot = sides | ui::ViewAutoresizingFlexibleTopMargin;
    scrollView()->setAutoresizingMask(fill);
    leftTouchView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    // Both dimensions and all four margins flex, so the button grows with the screen and stays
    // around its middle.
    robotButton()->setAutoresizingMask(fill | sides | ui::ViewAutoresizingFlexibleTopMargin |
                                       ui::ViewAutoresizingFlexibleBottomMargin);
    for (ui::View* status : {statusBackgroundView().get(), static_cast<ui::View*>(statusLabel().get()),
                             static_cast<ui::View*>(statusLabelButton().get())})
        status->setAutoresizingMask(foot);
    pageControl()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleTopMargin);
}

UserActionOverlayViewController::PageGeometry UserActionOverlayViewController_iPad::pageGeometry() const
{
    // The screen size is taken as upright and swapped in landscape: 768 by 1024 becomes 1024 by
    // 768. The banner height is 90 either way.
    const ui::Size portrait = ui::Device::current().screenSize;
    if (ui::isLandscape(ui::Application::shared().statusBarOrientation()))
        return {portrait.height, portrait.width, 90};
    return {portrait.width, portrait.height, 90};
}

void UserActionOverlayViewController_iPad::viewDidLoad()
{
    setSpeakingCompleted(true);
    resetAnimationFlags();
    showStatusLabel(kPrompt);
    // shared_from_this requires that a shared_ptr already owns the overlay when its view loads.
    AppController::shared().setIPadOverlay(std::dynamic_pointer_cast<OverlayView>(shared_from_this()));
    prepareCharacterPage();
    // Made before the first refreshScrollView, which uses it without a check.
    detailsViewController_ = std::make_shared<DetailsViewController>();
    scrollToPreferredViewController();
}

void UserActionOverlayViewController_iPad::viewWillAppear(bool)
{
    // Runs at each appearance, so the layout uses the orientation of that moment.
    refreshScrollView();
}

void UserActionOverlayViewController_iPad::refreshScrollView()
{
    detailsViewController_->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleHeight);
    // The view must be in the scroll view before the shared step runs, because that step ends up
    // raising the edge strip above it in connectConversationPage.
    scrollView()->addSubview(detailsViewController_->view());
    UserActionOverlayViewController::refreshScrollView();
    // Follows the shared step, which places the conversation page but does not set its width.
    layOutPages();
}

void UserActionOverlayViewController_iPad::willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation,
                                                                                   double duration)
{
    detailsViewController_->willRotateToInterfaceOrientationDuration(orientation, duration);
}

void UserActionOverlayViewController_iPad::didRotateFromInterfaceOrientation(ui::InterfaceOrientation from)
{
    // Done after the turn, when pageGeometry reports the new orientation, and before the
    // conversation controller is told, so that it finds its final width.
    layOutPages();
    detailsViewController_->didRotateFromInterfaceOrientation(from);
}

void UserActionOverlayViewController_iPad::layOutPages()
{
    const PageGeometry page = pageGeometry();
    // Heights follow the screen by themselves (less an ad banner's, on the
    // conversation page).
    const std::shared_ptr<ui::View>& conversation = detailsViewController_->view();
    conversation->setFrame({page.width + 1, 0, page.width, conversation->frame().height()});
    leftTouchView_->setFrame({page.width, 0, leftTouchView_->frame().width(), leftTouchView_->frame().height()});
    scrollView()->setContentSize({page.width * 2, scrollView()->frame().height()});
    rearrangeRobotControls();
    // Keeps the same page in view when the width changes. On page 1, turning from 768 to 1024
    // moves the offset from 769 to 1025, without animation.
    scrollView()->setContentOffset({static_cast<float>(pageControl()->currentPage()) * page.width + 1, 0}, false);
}

std::shared_ptr<PondraWolframViewController> UserActionOverlayViewController_iPad::myWolframAlphaViewController() const
{
    return detailsViewController_;
}

void UserActionOverlayViewController_iPad::connectConversationPage()
{
    detailsViewController_->setDelegate(this);
    // Adding the conversation view put it on top, so the strip is raised again to receive drags.
    scrollView()->bringSubviewToFront(leftTouchView_.get());
}

void UserActionOverlayViewController_iPad::invokeQuorvaInBackground()
{
    // Called on the queue's thread, so it leaves the views alone and hands the start of recording
    // to the conversation controller.
    detailsViewController_->startRecordingInMainThread();
}

void UserActionOverlayViewController_iPad::didReachConversationPage()
{
    // This can run again while a refresh is still pending, as when the last page is already
    // showing. Dropping the old one leaves a single refresh, timed from the latest call.
    if (headerRefresh_)
        headerRefresh_->invalidate();
    headerRefresh_ = foundation::RunLoop::main().performAfterDelay(kHeaderRefreshDelay,
                                                                   [this] { detailsViewController_->refreshHeaderView(); });
}

bool UserActionOverlayViewController_iPad::returnsToPlainIdle() const
{
    // Unlike the shared rule, a missing row or one without input text does not count here, so the
    // current animation goes on. An absent status text does not equal the prompt.
    return animationState() == AnimationProvider::idleState || statusLabelText() == kPrompt;
}

void UserActionOverlayViewController_iPad::scrollViewDidEndDecelerating()
{
    // Moves made in code rest at 1 for page 0, so 0 or less means a drag reached the left end. The
    // engine then runs again.
    if (scrollView()->contentOffset().x <= 0)
        AppController::shared().pauseMirun(false);
}

void UserActionOverlayViewController_iPad::stopSpeech()
{
    // Timers stop before the idle state is set, so none left from the speech can replace it.
    animationStates().stopAllTimers();
    setAnimationState(AnimationProvider::idleState);
}

}  // namespace quorva

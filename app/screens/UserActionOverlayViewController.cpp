/*
 * Builds the overlay's view tree and moves it between two side-by-side pages. A swipe, a tap on
 * the status label or a stored page number ends in the same three facts: the scroll offset, the
 * page control's current page and whether the engine is paused. The page control is the record of
 * the current page, and the other methods read it back from there. loadView must run first, then
 * prepareCharacterPage, which makes the operation queue, and refreshScrollView, which sets the
 * page count that previousButtonClicked relies on. Banner code trades height with the conversation
 * page, and touches on the character go through the queue.
 */
#include "app/screens/UserActionOverlayViewController.h"

#include "app/dialog/Model.h"
#include "app/dialog/Settings.h"
#include "app/host/AppController.h"
#include "app/screens/CurrentAnswerAnimation.h"
#include "app/screens/DisplayObject.h"
#include "app/screens/PondraWolframViewController.h"
#include "app/speech/AnimationProvider.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/foundation/Log.h"
#include "Frameworks/network/Reachability.h"
#include "Frameworks/ui/Device.h"

namespace quorva {
namespace {

constexpr float kPageControlHeight = 36;
constexpr float kStatusCornerRadius = 10;

std::shared_ptr<Settings> currentSettings()
{
    // The model can be absent, so callers get null here and each picks its own default.
    const std::shared_ptr<Model> model = AppController::currentModel();
    return model ? model->settings() : nullptr;
}

}  // namespace

UserActionOverlayViewController::UserActionOverlayViewController(std::string nibName,
                                                                 CharacterAnimationStates::Device device)
    : ui::ViewController(std::move(nibName)), states_(*this, device)
{
}

UserActionOverlayViewController::~UserActionOverlayViewController()
{
    // The device class has already drained the queue by now, because invokeQuorvaInBackground
    // lives there. This call then finds nothing left to wait for.
    finishBackgroundWork();
    // The observer's callback holds a plain pointer to this overlay, so it must not outlive it.
    if (reachabilityObserver_)
        foundation::NotificationCenter::defaultCenter().removeObserver(*reachabilityObserver_);
}

void UserActionOverlayViewController::finishBackgroundWork()
{
    // There is no queue until prepareCharacterPage has run, for instance when the view was never
    // loaded.
    if (!operationQueue_)
        return;
    // Cancelling first lets waiting operations finish without starting a voice request; the wait
    // then covers the one that may already be running.
    operationQueue_->cancelAllOperations();
    operationQueue_->waitUntilAllOperationsAreFinished();
}

// The nib: the paging view over the whole screen with the character's
// controls on its first page (the button over the character, the status label
// on its rounded background under it, and a button over the label), and the
// page dots at the foot.
void UserActionOverlayViewController::loadView()
{
    // The nib name alone picks the layout size: 768 by 1024, 320 by 568 or, for other names, 320
    // by 480.
    const bool pad = nibName() == "UserActionOverlayViewController_iPad";
    const float width = pad ? 768 : 320;
    const float height = pad ? 1024 : nibName() == "UserActionOverlayViewController_iphoneFive" ? 568 : 480;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    root->setOpaque(false);

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width, height});
    scrollView_->setOpaque(false);
    root->addSubview(scrollView_);

    robotControlsView_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, height});
    robotControlsView_->setOpaque(false);
    scrollView_->addSubview(robotControlsView_);
    // On a 320 by 480 screen the margin is 20, so the button starts at (60, 60) and measures 200
    // by 240.
    const float margin = width / 16;
    robotButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                                ui::Rect{margin * 3, height / 8, width - margin * 6, height / 2});
    robotButton_->addTarget([this](ui::Control&) { robotButtonClicked(); }, ui::ControlEventTouchUpInside);
    robotControlsView_->addSubview(robotButton_);

    // With a height of 480 the label's background starts at 480 - 36 - 90 = 354 and ends at 424,
    // which leaves 20 points above the page dots at 444.
    const ui::Rect statusFrame{margin, height - kPageControlHeight - 90, width - margin * 2, 70};
    statusBackgroundView_ = std::make_shared<ui::View>(statusFrame);
    statusBackgroundView_->setBackgroundColor(ui::Color::rgba(0, 0, 0, 0.6f));
    robotControlsView_->addSubview(statusBackgroundView_);
    statusLabel_ = std::make_shared<ui::Label>(
        ui::Rect{statusFrame.minX() + 10, statusFrame.minY() + 5, statusFrame.width() - 20, statusFrame.height() - 10});
    // Zero lifts the limit on lines, so a long text wraps.
    statusLabel_->setNumberOfLines(0);
    statusLabel_->setTextAlignment(ui::TextAlignment::Center);
    statusLabel_->setTextColor(ui::Color::whiteColor());
    statusLabel_->setBackgroundColor(std::nullopt);
    robotControlsView_->addSubview(statusLabel_);
    // Added after the label and covering its whole background, so it is this button that takes the
    // touch.
    statusLabelButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, statusFrame);
    statusLabelButton_->addTarget([this](ui::Control&) { statusLabelButtonClicked(); },
                                  ui::ControlEventTouchUpInside);
    robotControlsView_->addSubview(statusLabelButton_);

    // A child of the root and not of the scroll view, so the dots stay in place while the pages
    // move.
    pageControl_ = std::make_shared<ui::PageControl>(ui::Rect{0, height - kPageControlHeight, width, kPageControlHeight});
    root->addSubview(pageControl_);
    setView(root);
}

void UserActionOverlayViewController::resetAnimationFlags()
{
    states_.setStopOtherAnimations(false);
    states_.setStrictlyShowIdle(false);
}

void UserActionOverlayViewController::prepareCharacterPage()
{
    // Needs the views from loadView. The queue made at the end must exist before the character can
    // be touched, since robotButtonClicked uses it unchecked.
    view()->bringSubviewToFront(pageControl_.get());
    statusBackgroundView_->layer().cornerRadius = kStatusCornerRadius;
    addGestures();
    scrollView_->setPagingEnabled(true);
    states_.setAnimationState(AnimationProvider::idleState);
    operationQueue_ = std::make_unique<foundation::OperationQueue>();
}

void UserActionOverlayViewController::addGestures()
{
    pageControl_->setHidden(false);
    // Each call makes a new, enabled pair, and the members keep the latest one for removeGestures
    // to disable. A swipe to the left leads to the conversation page, a swipe to the right back to
    // the character.
    leftSwipe_ = std::make_shared<ui::SwipeGestureRecognizer>(
        [this](ui::SwipeGestureRecognizer&) { leftSwipe(); }, ui::SwipeDirectionLeft);
    rightSwipe_ = std::make_shared<ui::SwipeGestureRecognizer>(
        [this](ui::SwipeGestureRecognizer&) { swipedLeft(); }, ui::SwipeDirectionRight);
    scrollView_->addGestureRecognizer(leftSwipe_);
    scrollView_->addGestureRecognizer(rightSwipe_);
}

void UserActionOverlayViewController::removeGestures()
{
    pageControl_->setHidden(true);
    // The view keeps its recognisers; disabled ones take no swipe.
    for (const auto& recognizer : {leftSwipe_, rightSwipe_})
        if (recognizer)
            recognizer->setEnabled(false);
}

void UserActionOverlayViewController::refreshScrollView()
{
    const PageGeometry page = pageGeometry();
    robotButton_->setHidden(false);
    if (const std::shared_ptr<PondraWolframViewController> conversation = myWolframAlphaViewController()) {
        const std::shared_ptr<ui::View>& pageView = conversation->view();
        ui::Rect frame = pageView->frame();
        // Just the origin changes here; the page keeps its size. The extra point matches the
        // offset used by scrollToPage.
        frame.origin = {page.width + 1, 0};
        pageView->setFrame(frame);
    }
    scrollView_->setContentSize({page.width * 2, scrollView_->frame().height()});
    configureSupportLabelView();
    connectConversationPage();
    // The content is two page widths wide, so this gives 640 / 320 = 2. It has to follow
    // setContentSize.
    pageControl_->setNumberOfPages(static_cast<int>(scrollView_->contentSize().width / page.width));
    rearrangeRobotControls();
    // Comes last because it changes the conversation page's height, and drops the banner if there
    // is one.
    configureAdView();
}

void UserActionOverlayViewController::rearrangeRobotControls()
{
    const PageGeometry page = pageGeometry();
    robotControlsView_->setFrame({0, 0, page.width, page.height});
}

void UserActionOverlayViewController::configureSupportLabelView()
{
    const std::shared_ptr<Settings> settings = currentSettings();
    // Without settings the label is shown.
    showStatusControls(!settings || settings->displayRobotSupportLabel());
}

void UserActionOverlayViewController::showStatusControls(bool shown)
{
    // The button is hidden along with the label, otherwise an invisible area would still open the
    // conversation page.
    statusBackgroundView_->setHidden(!shown);
    statusLabel_->setHidden(!shown);
    statusLabelButton_->setHidden(!shown);
}

// Page moves.

void UserActionOverlayViewController::scrollToPage(int page)
{
    const PageGeometry geometry = pageGeometry();
    // With a width of 320, page 0 rests at 1 and page 1 at 321, which is the conversation view's
    // left edge.
    scrollView_->setContentOffset({static_cast<float>(page) * geometry.width + 1, 0}, true);
}

void UserActionOverlayViewController::storePage(int page)
{
    if (const std::shared_ptr<Settings> settings = currentSettings())
        settings->setPreferredPageNumber(page);
}

void UserActionOverlayViewController::previousButtonClicked()
{
    states_.stopAllTimers();
    // Pages count from 0, so with two pages the last is 1.
    const int lastPage = pageControl_->numberOfPages() - 1;
    if (pageControl_->currentPage() < lastPage) {
        const int page = pageControl_->currentPage() + 1;
        scrollToPage(page);
        pageControl_->setCurrentPage(page);
        storePage(page);
    }
    // Reads the page control again, so it holds both after the move above and when the last page
    // was already showing. In the second case nothing scrolls, but the engine is paused and the
    // hook runs once more.
    if (pageControl_->currentPage() == lastPage) {
        AppController::shared().pauseMirun(true);
        pageControl_->setHidden(true);
        didReachConversationPage();
    }
}

bool UserActionOverlayViewController::returnsToPlainIdle() const
{
    // Past this test, plain idle is still chosen when there is no current row or its input text is
    // empty.
    if (states_.animationState() == AnimationProvider::idleState || statusText_ == kPrompt)
        return true;
    const std::shared_ptr<Model> model = AppController::currentModel();
    const auto row = std::dynamic_pointer_cast<DisplayObject>(model ? model->currentDisplayObject() : nullptr);
    return !row || row->inputText().empty();
}

void UserActionOverlayViewController::nextButtonClicked()
{
    const int current = pageControl_->currentPage();
    // Page 0 has nothing before it, so the engine, the animation and the stored page stay as they
    // are.
    if (current < 1)
        return;
    configureSupportLabelView();
    if (returnsToPlainIdle()) {
        // The flag is set before the state, so that it is already in force when the idle state is
        // applied.
        states_.setStrictlyShowIdle(true);
        states_.setAnimationState(AnimationProvider::idleState);
    }
    AppController::shared().pauseMirun(false);
    const int width = static_cast<int>(pageGeometry().width);
    // Logs the target offset: from page 1 at width 320 it is 320 - 319 = 1, the same as
    // scrollToPage(0) uses.
    APP_LOG("%d", current * width - (width - 1));
    scrollToPage(current - 1);
    pageControl_->setCurrentPage(current - 1);
    storePage(current - 1);
    pageControl_->setHidden(false);
}

void UserActionOverlayViewController::scrollToPreferredViewController()
{
    const std::shared_ptr<Settings> settings = currentSettings();
    // A damaged stored number opens the nearest page.
    pageControl_->setCurrentPage(settings ? static_cast<int>(settings->preferredPageNumber()) : 0);
    // Read back from the control and not from the settings, so the offset matches the page the
    // control accepted.
    const int page = pageControl_->currentPage();
    const ui::Rect frame = scrollView_->frame();
    scrollView_->setContentOffset({frame.width() * static_cast<float>(page) + 1, 0}, true);
    // The dots are hidden on the conversation page, as they are after previousButtonClicked.
    if (page == pageControl_->numberOfPages() - 1)
        pageControl_->setHidden(true);
}

// The character's touch: the voice request starts from a background
// operation, and a second touch drops the one still waiting.
void UserActionOverlayViewController::robotButtonClicked()
{
    APP_LOG("Record Button clicked");
    auto operation = std::make_shared<foundation::Operation>([this] { invokeQuorvaInBackground(); });
    operation->setQueuePriority(foundation::OperationQueuePriority::VeryHigh);
    // Cancelling must come before adding, or the new request would be cancelled too.
    operationQueue_->cancelAllOperations();
    operationQueue_->addOperation(operation);
}

// The status label.

bool UserActionOverlayViewController::characterPageShown() const
{
    return pageControl_->currentPage() == 0;
}

void UserActionOverlayViewController::setStatusText(std::optional<std::string> text)
{
    // The label cannot show "no text", so it gets an empty string while statusText_ keeps the
    // difference. The label is set first because the text is moved away afterwards.
    statusLabel_->setText(text.value_or(std::string()));
    statusText_ = std::move(text);
}

void UserActionOverlayViewController::showStatusLabel(const std::string& text)
{
    // A text shown this way does not open the conversation page when tapped.
    statusLabelButton_->setUserInteractionEnabled(false);
    setStatusText(text);
}

std::shared_ptr<RobotAnimation> UserActionOverlayViewController::answerAnimation() const
{
    return currentAnswerAnimation();
}

// The introduction's animation.

void UserActionOverlayViewController::setAnimation(std::shared_ptr<RobotAnimation> animation)
{
    states_.driver().setAnimation(std::move(animation));
}

void UserActionOverlayViewController::startAnimation()
{
    states_.driver().startAnimation();
}

void UserActionOverlayViewController::stopAnimation()
{
    states_.driver().stopAnimation();
}

// The ad banner.

void UserActionOverlayViewController::growConversationPage(float delta)
{
    const std::shared_ptr<PondraWolframViewController> conversation = myWolframAlphaViewController();
    if (!conversation)
        return;
    ui::Rect frame = conversation->view()->frame();
    // The top edge stays put; only the bottom edge moves.
    frame.size.height += delta;
    conversation->view()->setFrame(frame);
}

void UserActionOverlayViewController::configureAdView()
{
    if (!adBanner_)
        return;
    // Gives the banner's height back before the banner goes. Once it is reset, a further call does
    // nothing.
    growConversationPage(pageGeometry().bannerHeight);
    adBanner_->removeFromSuperview();
    adBanner_.reset();
}

void UserActionOverlayViewController::placeAdBanner()
{
    const std::shared_ptr<PondraWolframViewController> conversation = myWolframAlphaViewController();
    if (!conversation)
        return;
    const ui::Size size = AdBannerView::standardSize(ui::Device::isPad());
    // Shrinking comes before the frame is read, so the banner lands in the freed strip. For a page
    // 480 high and a banner of 50, the page ends at 430 and the banner's centre is at 455.
    growConversationPage(-size.height);
    const ui::Rect page = conversation->view()->frame();
    adBanner_ = std::make_shared<AdBannerView>(size);
    const foundation::Value unit = foundation::Bundle::main().objectForInfoDictionaryKey("AdMediationUnitID");
    // A missing or non-string entry gives an empty unit ID.
    adBanner_->setAdUnitID(unit.string() ? *unit.string() : std::string());
    adBanner_->setRootViewController(this);
    adBanner_->setDelegate(this);
    adBanner_->setBackgroundColor(ui::Color::lightGrayColor());
    adBanner_->setCenter({page.minX() + page.width() / 2, page.maxY() + size.height / 2});
    scrollView_->addSubview(adBanner_);
    adBanner_->loadRequest();
    // Registered once and kept until the destructor, however many banners are placed.
    if (!reachabilityObserver_)
        reachabilityObserver_ = foundation::NotificationCenter::defaultCenter().addObserver(
            network::Reachability::changedNotification, nullptr, [this](const foundation::Notification&) { refreshAd(); });
}

void UserActionOverlayViewController::refreshAd()
{
    // The observer outlives the banner, so a network change can arrive when there is none.
    if (adBanner_)
        adBanner_->loadRequest();
}

void UserActionOverlayViewController::adViewDidReceiveAd(AdBannerView& banner)
{
    APP_LOG("UserActionOverlay AD Success");
    // The banner's hidden flag tells whether the page has already made room. A second ad in a row
    // finds it visible and must not shrink the page again.
    if (!banner.isHidden())
        return;
    growConversationPage(-pageGeometry().bannerHeight);
    banner.setHidden(false);
}

void UserActionOverlayViewController::adViewDidFailToReceiveAdWithError(AdBannerView& banner, const std::string&)
{
    APP_LOG("UserActionOverlay AD Failed");
    // The mirror case: after two failures in a row the page has grown once, and the next success
    // takes that height back once.
    if (banner.isHidden())
        return;
    growConversationPage(pageGeometry().bannerHeight);
    banner.setHidden(true);
}

}  // namespace quorva

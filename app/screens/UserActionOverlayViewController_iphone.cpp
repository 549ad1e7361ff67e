/*
 * Gives the shared overlay the phone's measurements and its conversation screen. viewDidLoad
 * readies the character page, builds the conversation screen from the nib that fits the phone's
 * height, adds it to the scroll view and then refreshes and scrolls. The overrides hand that one
 * screen on, make the overlay its delegate or start its recording.
 */
#include "app/screens/UserActionOverlayViewController_iphone.h"

#include "app/screens/PondraWolframViewController.h"
#include "Frameworks/ui/Device.h"

namespace quorva {
namespace {

constexpr float kPageWidth = 320;
constexpr float kTallPageHeight = 568;
constexpr float kPageHeight = 480;
constexpr float kBannerHeight = 50;

// The model is tested as well as the height, because an iPad's screen is also higher than 568
// points.
bool tallIPhone()
{
    return ui::Device::current().model == "iPhone" && ui::Device::screenBounds().height() >= kTallPageHeight;
}

}  // namespace

UserActionOverlayViewController_iphone::UserActionOverlayViewController_iphone(std::string nibName)
    : UserActionOverlayViewController(std::move(nibName), CharacterAnimationStates::Device::Phone)
{
}

UserActionOverlayViewController_iphone::~UserActionOverlayViewController_iphone()
{
    // Runs while the members still exist; they are destroyed only after this body.
    finishBackgroundWork();
    // The screen is shared and may outlive the overlay, so its pointer back is cleared, but only
    // if it still points here.
    if (wolframAlphaViewController_ && wolframAlphaViewController_->delegate() == this)
        wolframAlphaViewController_->setDelegate(nullptr);
}

float UserActionOverlayViewController_iphone::pageHeight()
{
    return tallIPhone() ? kTallPageHeight : kPageHeight;
}

UserActionOverlayViewController::PageGeometry UserActionOverlayViewController_iphone::pageGeometry() const
{
    return {kPageWidth, pageHeight(), kBannerHeight};
}

void UserActionOverlayViewController_iphone::viewDidLoad()
{
    resetAnimationFlags();
    showStatusLabel(kPrompt);
    setSpeakingCompleted(true);
    prepareCharacterPage();
    // Until this line the member is null. connectConversationPage and invokeQuorvaInBackground use
    // it untested, so both need viewDidLoad to have run.
    wolframAlphaViewController_ = std::make_shared<PondraWolframViewController>(
        tallIPhone() ? "PondraWolframViewControllerFive" : "PondraWolframViewController");
    scrollView()->addSubview(wolframAlphaViewController_->view());
    refreshScrollView();
    scrollToPreferredViewController();
}

std::shared_ptr<PondraWolframViewController> UserActionOverlayViewController_iphone::myWolframAlphaViewController() const
{
    return wolframAlphaViewController_;
}

void UserActionOverlayViewController_iphone::connectConversationPage()
{
    wolframAlphaViewController_->setDelegate(this);
}

void UserActionOverlayViewController_iphone::invokeQuorvaInBackground()
{
    wolframAlphaViewController_->startRecordingInMainThread();
}

}  // namespace quorva

#pragma once
// The app's screen: a transparent overlay over the engine's view, paging
// between the character (page 0) and the conversation screen (page 1). It
// turns the conversation screen's events into page moves, status texts and
// animation states, pauses the engine while the conversation page shows, and
// starts a voice request when the character is touched. The phone and iPad
// classes supply their page geometry and conversation screen and override
// the few rules in which they differ. Main thread only.

#include "app/host/OverlayView.h"
#include "app/screens/AdBannerView.h"
#include "app/screens/CharacterAnimationStates.h"
#include "app/screens/CharacterStage.h"
#include "app/screens/PondraWolframViewControllerDelegate.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/OperationQueue.h"
#include "Frameworks/ui/Button.h"
#include "Frameworks/ui/Label.h"
#include "Frameworks/ui/PageControl.h"
#include "Frameworks/ui/ScrollView.h"
#include "Frameworks/ui/SwipeGestureRecognizer.h"
#include "Frameworks/ui/ViewController.h"

#include <memory>
#include <optional>
#include <string>

namespace quorva {

class PondraWolframViewController;
class Settings;

class UserActionOverlayViewController : public ui::ViewController,
                                        public OverlayView,
                                        public PondraWolframViewControllerDelegate,
                                        public CharacterStage,
                                        public AdBannerViewDelegate {
public:
    static constexpr const char* kPrompt = CharacterAnimationStates::kPrompt;
    static constexpr const char* kNearbyPlacesAnswer = "These are the nearest places i found";

    ~UserActionOverlayViewController() override;

    std::string className() const override { return "UserActionOverlayViewController"; }
    void loadView() override;
    bool prefersStatusBarHidden() const override { return true; }
    // Both device classes turn with the device.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }

    // The paging view of the two pages and the conversation page's controller.
    ui::ScrollView* myScrollView() const { return scrollView_.get(); }
    virtual std::shared_ptr<PondraWolframViewController> myWolframAlphaViewController() const = 0;
    // Lays out the two pages.
    virtual void refreshScrollView();

    // The nib's views.
    const std::shared_ptr<ui::ScrollView>& scrollView() const { return scrollView_; }
    const std::shared_ptr<ui::PageControl>& pageControl() const { return pageControl_; }
    const std::shared_ptr<ui::View>& robotControlsView() const { return robotControlsView_; }
    const std::shared_ptr<ui::Button>& robotButton() const { return robotButton_; }
    const std::shared_ptr<ui::Label>& statusLabel() const { return statusLabel_; }
    const std::shared_ptr<ui::View>& statusBackgroundView() const { return statusBackgroundView_; }
    const std::shared_ptr<ui::Button>& statusLabelButton() const { return statusLabelButton_; }
    const std::shared_ptr<ui::SwipeGestureRecognizer>& leftSwipeGestureRecognizer() const { return leftSwipe_; }
    const std::shared_ptr<ui::SwipeGestureRecognizer>& rightSwipeGestureRecognizer() const { return rightSwipe_; }

    // The character's animation.
    CharacterAnimationStates& animationStates() { return states_; }
    int animationState() const { return states_.animationState(); }
    void setAnimationState(int state) { states_.setAnimationState(state); }
    bool stopOtherAnimations() const { return states_.stopOtherAnimations(); }
    bool speakingCompleted() const { return speakingCompleted_; }

    // Actions.
    void robotButtonClicked();
    void statusLabelButtonClicked() { previousButtonClicked(); }
    // One page towards the conversation page.
    void previousButtonClicked();
    // One page towards the character page.
    void nextButtonClicked();
    void leftSwipe() { previousButtonClicked(); }
    void addGestures();
    void removeGestures();
    void scrollToPreferredViewController();
    void rearrangeRobotControls();
    void configureSupportLabelView();
    // Runs on the operation queue's thread.
    virtual void invokeQuorvaInBackground() = 0;
    foundation::OperationQueue& operationQueue() { return *operationQueue_; }
    // The drag of the paging view came to rest.
    virtual void scrollViewDidEndDecelerating() {}

    // The ad banner: none is ever set in this build, so configureAdView only
    // gives the conversation page its full height back if one were.
    const std::shared_ptr<AdBannerView>& adBanner() const { return adBanner_; }
    void setAdBanner(std::shared_ptr<AdBannerView> banner) { adBanner_ = std::move(banner); }
    void configureAdView();
    // Puts a banner under the conversation page and asks it for an ad.
    void placeAdBanner();
    void refreshAd();
    ui::ViewController* adDisplayViewController() { return this; }
    void adViewDidReceiveAd(AdBannerView& banner) override;
    void adViewDidFailToReceiveAdWithError(AdBannerView& banner, const std::string& error) override;

    // OverlayView: the introduction plays its animation through these.
    void setAnimation(std::shared_ptr<RobotAnimation> animation) override;
    void startAnimation() override;
    void stopAnimation() override;

    // CharacterStage.
    bool characterPageShown() const override;
    std::optional<std::string> statusLabelText() const override { return statusText_; }
    void showStatusLabel(const std::string& text) override;
    std::shared_ptr<RobotAnimation> answerAnimation() const override;

    // PondraWolframViewControllerDelegate.
    void didStartRecording() override;
    void didStopRecording() override;
    void didConvertVoiceToText(const std::string& text) override;
    void startMainAnimationOfContext(bool start, const std::shared_ptr<Context>& context) override;
    void startSpeech() override {}
    void stopSpeech() override;
    void setSpeakingCompleted(bool completed) override { speakingCompleted_ = completed; }
    void forceStoppedAudioPlayback() override;
    void displayOnStatusLabelString(const std::string& text) override { showStatusLabel(text); }
    void didFinishLoadingDisplayObject(DisplayObject& row) override;
    void makeAnimationIdle() override;
    void swipedLeft() override;
    void presentModalWithController(const std::shared_ptr<ui::ViewController>& controller) override;
    void dissmissSettings(bool animated) override;
    void showActionSheetForWithNameArrayWithTitle(const std::string& name, const std::vector<std::string>& choices,
                                                  const std::string& title) override;
    void dissmissActionSheetAnimationIndex(void* sheet, bool animated, int index) override;

protected:
    struct PageGeometry {
        float width;
        float height;
        float bannerHeight;
    };

    UserActionOverlayViewController(std::string nibName, CharacterAnimationStates::Device device);

    virtual PageGeometry pageGeometry() const = 0;
    // Makes the overlay the conversation page's delegate.
    virtual void connectConversationPage() = 0;
    // Something more to do each time the conversation page is reached.
    virtual void didReachConversationPage() {}
    // Whether a return to the character page plays the plain idle animation.
    virtual bool returnsToPlainIdle() const;

    // The loading steps both devices share, in their order: the flags and
    // the prompt, then the character page's controls, swipes, paging, the
    // first idle animation and the operation queue.
    void resetAnimationFlags();
    void prepareCharacterPage();
    // Device classes call this first in their destructors, so no background
    // operation reaches a half-destroyed overlay.
    void finishBackgroundWork();

private:
    void scrollToPage(int page);
    void storePage(int page);
    void setStatusText(std::optional<std::string> text);
    void showStatusControls(bool shown);
    // The conversation page's height grows by delta (negative: shrinks).
    void growConversationPage(float delta);

    std::shared_ptr<ui::ScrollView> scrollView_;
    std::shared_ptr<ui::PageControl> pageControl_;
    std::shared_ptr<ui::View> robotControlsView_;
    std::shared_ptr<ui::Button> robotButton_;
    std::shared_ptr<ui::Label> statusLabel_;
    std::shared_ptr<ui::View> statusBackgroundView_;
    std::shared_ptr<ui::Button> statusLabelButton_;
    std::shared_ptr<ui::SwipeGestureRecognizer> leftSwipe_;
    std::shared_ptr<ui::SwipeGestureRecognizer> rightSwipe_;
    std::shared_ptr<AdBannerView> adBanner_;
    std::optional<foundation::NotificationCenter::ObserverToken> reachabilityObserver_;
    // Nothing after a row whose answer had no text: kept apart from "".
    std::optional<std::string> statusText_;
    bool speakingCompleted_ = false;
    CharacterAnimationStates states_;
    std::unique_ptr<foundation::OperationQueue> operationQueue_;
};

}  // namespace quorva

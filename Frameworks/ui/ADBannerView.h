#pragma once
// The system's ad banner. No ad service is reached: a banner never loads by
// itself. Its test controls make it load, fail, begin an action (inside the
// application or leaving it) and finish one, and its delegate hears of each
// as it would from the service.

#include "Frameworks/ui/ADError.h"
#include "Frameworks/ui/View.h"

#include <string>
#include <utility>
#include <vector>

namespace ui {

class ADBannerView;

class ADBannerViewDelegate {
public:
    virtual ~ADBannerViewDelegate() = default;
    virtual void bannerViewDidLoadAd(ADBannerView&) {}
    virtual void bannerViewDidFailToReceiveAdWithError(ADBannerView&, const ADError&) {}
    // The answer decides whether the action begins.
    virtual bool bannerViewActionShouldBeginWillLeaveApplication(ADBannerView&, bool) { return true; }
    virtual void bannerViewActionDidFinish(ADBannerView&) {}
};

class ADBannerView : public View {
public:
    static constexpr const char* kClassName = "ADBannerView";
    static constexpr const char* kContentSizeIdentifierPortrait = "ADBannerContentSizeIdentifierPortrait";
    static constexpr const char* kContentSizeIdentifierLandscape = "ADBannerContentSizeIdentifierLandscape";

    explicit ADBannerView(Rect frame = {});

    // Not owned; cleared by the owner before the delegate goes.
    ADBannerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(ADBannerViewDelegate* delegate) { delegate_ = delegate; }

    // Setting one gives the banner that size; an unknown identifier changes nothing.
    const std::string& currentContentSizeIdentifier() const { return currentContentSizeIdentifier_; }
    void setCurrentContentSizeIdentifier(const std::string& identifier);
    const std::vector<std::string>& requiredContentSizeIdentifiers() const { return requiredContentSizeIdentifiers_; }
    void setRequiredContentSizeIdentifiers(std::vector<std::string> identifiers)
    {
        requiredContentSizeIdentifiers_ = std::move(identifiers);
    }
    // The banner's size for a content size on this device: 320 x 50 and
    // 480 x 32 on a phone, 768 x 66 and 1024 x 66 on a tablet; zero for an
    // unknown identifier.
    static Size sizeFromBannerContentSizeIdentifier(const std::string& identifier);

    bool isBannerLoaded() const { return loaded_; }
    bool isBannerViewActionInProgress() const { return actionInProgress_; }
    // Ends the action at once, as if the user had closed it.
    void cancelBannerViewAction();

    // Test controls: what the ad service would make happen.
    void simulateLoad();
    void simulateFailure(const ADError& error);
    void simulateActionBegin(bool willLeaveApplication);
    void simulateActionFinish();

private:
    ADBannerViewDelegate* delegate_ = nullptr;
    std::string currentContentSizeIdentifier_ = kContentSizeIdentifierPortrait;
    std::vector<std::string> requiredContentSizeIdentifiers_;
    bool loaded_ = false;
    bool actionInProgress_ = false;
};

}  // namespace ui

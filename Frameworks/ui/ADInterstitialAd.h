#pragma once
// The system's full-screen ad. No ad service is reached: it never loads by
// itself. Its test controls make it load, fail, unload, begin an action and
// finish one; presenting it is recorded.

#include "Frameworks/ui/ADError.h"

namespace ui {

class ADInterstitialAd;
class ViewController;

class ADInterstitialAdDelegate {
public:
    virtual ~ADInterstitialAdDelegate() = default;
    virtual void interstitialAdDidLoad(ADInterstitialAd&) {}
    virtual void interstitialAdDidFailWithError(ADInterstitialAd&, const ADError&) {}
    virtual void interstitialAdDidUnload(ADInterstitialAd&) {}
    virtual bool interstitialAdActionShouldBeginWillLeaveApplication(ADInterstitialAd&, bool) { return true; }
    virtual void interstitialAdActionDidFinish(ADInterstitialAd&) {}
};

class ADInterstitialAd {
public:
    static constexpr const char* kClassName = "ADInterstitialAd";

    ADInterstitialAd();

    // Not owned; cleared by the owner before the delegate goes.
    ADInterstitialAdDelegate* delegate() const { return delegate_; }
    void setDelegate(ADInterstitialAdDelegate* delegate) { delegate_ = delegate; }

    bool isLoaded() const { return loaded_; }
    bool isActionInProgress() const { return actionInProgress_; }
    void cancelAction();
    // Shows the ad over the controller's view; only a loaded ad shows.
    void presentFromViewController(ViewController& controller);
    // Times the ad was shown, and over which controller the last time.
    int presentations() const { return presentations_; }
    ViewController* presentingViewController() const { return presenter_; }

    // Test controls: what the ad service would make happen.
    void simulateLoad();
    void simulateFailure(const ADError& error);
    void simulateUnload();
    void simulateActionBegin(bool willLeaveApplication);
    void simulateActionFinish();

private:
    ADInterstitialAdDelegate* delegate_ = nullptr;
    ViewController* presenter_ = nullptr;
    int presentations_ = 0;
    bool loaded_ = false;
    bool actionInProgress_ = false;
};

}  // namespace ui

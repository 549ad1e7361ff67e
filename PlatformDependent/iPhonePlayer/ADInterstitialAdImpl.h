#pragma once

#include <memory>

namespace ui
{
class ADInterstitialAd;
}
class iPhoneADInterstitialAdDelegate;
struct iPhoneADError;

// A script's full-screen ad. On a system without them it holds nothing and
// its getters read false or null.
struct iPhoneADInterstitialAd
{
    iPhoneADInterstitialAd();
    ~iPhoneADInterstitialAd();

    std::shared_ptr<ui::ADInterstitialAd> ad;
    bool presented = false;
    // The ad's delegate, which the ad itself does not hold.
    std::unique_ptr<iPhoneADInterstitialAdDelegate> delegate;
};

namespace ADInterstitialAdImpl
{
void Create(iPhoneADInterstitialAd& interstitial);
bool GetLoaded(const iPhoneADInterstitialAd& interstitial);
// Loaded and presented.
bool GetVisible(const iPhoneADInterstitialAd& interstitial);
bool GetActionInProgress(const iPhoneADInterstitialAd& interstitial);
void CancelAction(iPhoneADInterstitialAd& interstitial);
const iPhoneADError* GetError(const iPhoneADInterstitialAd& interstitial);
// Shows a loaded ad over the engine's main view controller, once, with the
// player paused until the ad unloads; false when it has not loaded.
bool Present(iPhoneADInterstitialAd& interstitial);
// From another thread than the main one, the ad is let go on the main run loop's next turn.
void Destroy(iPhoneADInterstitialAd& interstitial);
} // namespace ADInterstitialAdImpl

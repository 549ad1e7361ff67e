#pragma once

#include <memory>

#include "Frameworks/ui/ADInterstitialAd.h"
#include "PlatformDependent/iPhonePlayer/iPhoneADError.h"

// Keeps an interstitial's last failure until its next load and lets the
// player run again when the shown ad goes away.
class iPhoneADInterstitialAdDelegate final : public ui::ADInterstitialAdDelegate
{
public:
    // Null when there is none.
    const iPhoneADError* error() const { return m_Error.get(); }

    void interstitialAdDidLoad(ui::ADInterstitialAd& ad) override;
    void interstitialAdDidFailWithError(ui::ADInterstitialAd& ad, const ui::ADError& error) override;
    void interstitialAdDidUnload(ui::ADInterstitialAd& ad) override;

private:
    std::unique_ptr<iPhoneADError> m_Error;
};

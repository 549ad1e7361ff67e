/*
 * Tracks an interstitial's latest load outcome, with a load clearing the error a failure stored,
 * and unpauses the player on unload; nothing here pauses it.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneADInterstitialAdDelegate.h"

#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"

void iPhoneADInterstitialAdDelegate::interstitialAdDidLoad(ui::ADInterstitialAd&)
{
    m_Error = nullptr;
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidFailWithError(ui::ADInterstitialAd&, const ui::ADError& error)
{
    m_Error = std::make_unique<iPhoneADError>(MakeiPhoneADError(error));
}

void iPhoneADInterstitialAdDelegate::interstitialAdDidUnload(ui::ADInterstitialAd&)
{
    PlayerSetPaused(false);
}

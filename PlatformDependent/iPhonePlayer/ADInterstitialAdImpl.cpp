/*
 * Works on a script's record of a full-screen ad: Create makes the ad and its delegate, Present
 * shows it with the player paused, and Destroy empties the record. The presented flag is set by
 * Present and cleared by Create. GetVisible also asks whether the ad is loaded, so an ad that has
 * unloaded no longer counts as visible even while the flag is set.
 */
#include "PlatformDependent/iPhonePlayer/ADInterstitialAdImpl.h"

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/ADInterstitialAd.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"
#include "PlatformDependent/iPhonePlayer/iPhoneADInterstitialAdDelegate.h"
#include "Runtime/Threads/Thread.h"

iPhoneADInterstitialAd::iPhoneADInterstitialAd() = default;
iPhoneADInterstitialAd::~iPhoneADInterstitialAd() = default;

void ADInterstitialAdImpl::Create(iPhoneADInterstitialAd& interstitial)
{
    interstitial.presented = false;
    if (!foundation::classNamed(ui::ADInterstitialAd::kClassName))
        return;
    interstitial.ad = std::make_shared<ui::ADInterstitialAd>();
    interstitial.delegate = std::make_unique<iPhoneADInterstitialAdDelegate>();
    interstitial.ad->setDelegate(interstitial.delegate.get());
}

bool ADInterstitialAdImpl::GetLoaded(const iPhoneADInterstitialAd& interstitial)
{
    return interstitial.ad && interstitial.ad->isLoaded();
}

bool ADInterstitialAdImpl::GetVisible(const iPhoneADInterstitialAd& interstitial)
{
    return GetLoaded(interstitial) && interstitial.presented;
}

bool ADInterstitialAdImpl::GetActionInProgress(const iPhoneADInterstitialAd& interstitial)
{
    return interstitial.ad && interstitial.ad->isActionInProgress();
}

void ADInterstitialAdImpl::CancelAction(iPhoneADInterstitialAd& interstitial)
{
    if (interstitial.ad)
        interstitial.ad->cancelAction();
}

const iPhoneADError* ADInterstitialAdImpl::GetError(const iPhoneADInterstitialAd& interstitial)
{
    return interstitial.delegate ? interstitial.delegate->error() : nullptr;
}

bool ADInterstitialAdImpl::Present(iPhoneADInterstitialAd& interstitial)
{
    if (!GetLoaded(interstitial))
        return false;
    // Comes after the loaded check: calling again for a loaded ad succeeds without pausing or
    // presenting twice, while an unloaded one gives false.
    if (interstitial.presented)
        return true;
    ui::ViewController* main = GetPlayerMainViewController();
    // Without the shell's window there is nothing to show the ad over.
    if (main == nullptr)
        return false;
    // Pausing waits until every check has passed, so a refused Present leaves the player running.
    PlayerSetPaused(true);
    interstitial.ad->presentFromViewController(*main);
    interstitial.presented = true;
    return true;
}

void ADInterstitialAdImpl::Destroy(iPhoneADInterstitialAd& interstitial)
{
    // Moved out so that the record is empty at once. The delegate becomes shared because the
    // closure below is copied.
    std::shared_ptr<ui::ADInterstitialAd> ad = std::move(interstitial.ad);
    std::shared_ptr<iPhoneADInterstitialAdDelegate> delegate = std::move(interstitial.delegate);
    if (!ad)
        return;
    // The closure holds both objects: the ad has only a plain pointer to its delegate, which must
    // live until that pointer is cleared.
    const auto release = [ad, delegate] { ad->setDelegate(nullptr); };
    if (Thread::CurrentThreadIsMainThread())
        release();
    else
        foundation::RunLoop::postToMain(release);
}

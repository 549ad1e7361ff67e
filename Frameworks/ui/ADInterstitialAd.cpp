/*
 * Models a full-screen ad as flags plus a record of its presentations. Presenting works only
 * between a load and the next failure or unload, and each success is counted. Delegates are told
 * of loads, failures, unloads and finished actions after the state has changed.
 */
#include "Frameworks/ui/ADInterstitialAd.h"

#include "Frameworks/foundation/ClassLookup.h"

namespace ui {

namespace {

const bool registered = [] {
    foundation::registerClassName(ADInterstitialAd::kClassName);
    return true;
}();

}  // namespace

ADInterstitialAd::ADInterstitialAd() = default;

void ADInterstitialAd::cancelAction()
{
    if (actionInProgress_)
        simulateActionFinish();
}

void ADInterstitialAd::presentFromViewController(ViewController& controller)
{
    // An ad that is not loaded leaves both the count and the last presenter untouched.
    if (!loaded_)
        return;
    presenter_ = &controller;
    ++presentations_;
}

void ADInterstitialAd::simulateLoad()
{
    loaded_ = true;
    if (delegate_ != nullptr)
        delegate_->interstitialAdDidLoad(*this);
}

void ADInterstitialAd::simulateFailure(const ADError& error)
{
    loaded_ = false;
    if (delegate_ != nullptr)
        delegate_->interstitialAdDidFailWithError(*this, error);
}

void ADInterstitialAd::simulateUnload()
{
    loaded_ = false;
    // Unloading forgets the presenter but keeps the count; a failure clears only the loaded flag.
    presenter_ = nullptr;
    if (delegate_ != nullptr)
        delegate_->interstitialAdDidUnload(*this);
}

void ADInterstitialAd::simulateActionBegin(bool willLeaveApplication)
{
    const bool begins = delegate_ == nullptr ||
                        delegate_->interstitialAdActionShouldBeginWillLeaveApplication(*this, willLeaveApplication);
    // Stays false when the delegate declines or the action leaves the application, so cancelAction
    // then does nothing.
    actionInProgress_ = begins && !willLeaveApplication;
}

void ADInterstitialAd::simulateActionFinish()
{
    actionInProgress_ = false;
    if (delegate_ != nullptr)
        delegate_->interstitialAdActionDidFinish(*this);
}

}  // namespace ui

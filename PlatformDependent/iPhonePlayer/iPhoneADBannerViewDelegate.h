#pragma once

#include <memory>

#include "Frameworks/ui/ADBannerView.h"
#include "PlatformDependent/iPhonePlayer/iPhoneADError.h"

// Keeps a banner's last failure until its next load, puts a loaded banner on
// the GL view, and pauses the player while an ad's action stays in the application.
class iPhoneADBannerViewDelegate final : public ui::ADBannerViewDelegate
{
public:
    // Null when there is none.
    const iPhoneADError* error() const { return m_Error.get(); }

    void bannerViewDidLoadAd(ui::ADBannerView& banner) override;
    void bannerViewDidFailToReceiveAdWithError(ui::ADBannerView& banner, const ui::ADError& error) override;
    bool bannerViewActionShouldBeginWillLeaveApplication(ui::ADBannerView& banner, bool willLeave) override;
    void bannerViewActionDidFinish(ui::ADBannerView& banner) override;

private:
    std::unique_ptr<iPhoneADError> m_Error;
};

/*
 * Turns banner events into stored error state, a view on the GL view and player pauses. A load
 * clears the error and a failure replaces it, so the error reflects the latest outcome.
 */
#include "PlatformDependent/iPhonePlayer/iPhoneADBannerViewDelegate.h"

#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerHostViews.h"

void iPhoneADBannerViewDelegate::bannerViewDidLoadAd(ui::ADBannerView& banner)
{
    m_Error = nullptr;
    // Stays hidden until a script shows it.
    if (banner.superview() == nullptr)
        if (ui::View* glView = GetPlayerGLView())
            glView->addSubview(banner.shared_from_this());
}

void iPhoneADBannerViewDelegate::bannerViewDidFailToReceiveAdWithError(ui::ADBannerView&, const ui::ADError& error)
{
    m_Error = std::make_unique<iPhoneADError>(MakeiPhoneADError(error));
}

bool iPhoneADBannerViewDelegate::bannerViewActionShouldBeginWillLeaveApplication(ui::ADBannerView&, bool willLeave)
{
    // An action that leaves the application is not paused for here. The true returned below lets
    // the action go ahead in both cases.
    if (!willLeave)
        PlayerSetPaused(true);
    return true;
}

void iPhoneADBannerViewDelegate::bannerViewActionDidFinish(ui::ADBannerView&)
{
    PlayerSetPaused(false);
}

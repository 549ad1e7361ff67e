/*
 * Reacts to two notifications: will-rotate notes whether the banner shows and hides it, did-rotate
 * sizes it, places it and shows it again if it was showing. Did-rotate may also come alone, when a
 * script changes an automatic setting, and then only the layout happens. Size is settled before
 * position because placing at the bottom depends on the banner's height.
 */
#include "PlatformDependent/iPhonePlayer/ADBannerViewObserver.h"

#include "Frameworks/ui/ADBannerView.h"
#include "Frameworks/ui/Application.h"
#include "PlatformDependent/iPhonePlayer/ADBannerViewImpl.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/Misc/ScreenManager.h"

namespace
{
constexpr int kBottom = 2;
constexpr int kPortraitSize = 1;
constexpr int kLandscapeSize = 2;

bool IsLandscape(int orientation)
{
    return orientation == 3 || orientation == 4;
}

// The status bar's height across the turned interface.
float StatusBarThickness()
{
    // The frame's sides do not swap with the interface: in landscape a bar of 20 by 480 is 20
    // thick, so its width is the one to take.
    const ui::Application& application = ui::Application::shared();
    const ui::Rect frame = application.statusBarFrame();
    return ui::isLandscape(application.statusBarOrientation()) ? frame.width() : frame.height();
}
} // namespace

ADBannerViewObserver::ADBannerViewObserver(iPhoneADBannerView* view) : m_View(view)
{
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    // The handlers capture this, so both registrations must be removed before the observer goes.
    m_WillRotate = center.addObserver(kViewWillRotateNotification, nullptr,
                                      [this](const foundation::Notification& notice) { orientationWillChange(notice); });
    m_DidRotate = center.addObserver(kViewDidRotateNotification, nullptr,
                                     [this](const foundation::Notification& notice) { orientationDidChange(notice); });
}

ADBannerViewObserver::~ADBannerViewObserver()
{
    StopObserving();
}

void ADBannerViewObserver::StopObserving()
{
    foundation::NotificationCenter& center = foundation::NotificationCenter::defaultCenter();
    if (m_WillRotate)
        center.removeObserver(m_WillRotate);
    if (m_DidRotate)
        center.removeObserver(m_DidRotate);
    // Cleared tokens make a second call harmless, such as the destructor's after Destroy has
    // already stopped the observer.
    m_WillRotate = {};
    m_DidRotate = {};
}

void ADBannerViewObserver::orientationWillChange(const foundation::Notification&)
{
    // Read before Hide, which would turn the answer to false.
    m_Visible = ADBannerViewImpl::GetVisible(*m_View);
    ADBannerViewImpl::Hide(*m_View);
}

void ADBannerViewObserver::orientationDidChange(const foundation::Notification&)
{
    iPhoneADBannerView& banner = *m_View;
    const ScreenManager* screen = GetScreenManager();
    // Without a screen manager the portrait size is chosen.
    if (banner.autoSize)
        ADBannerViewImpl::SetCurrentSizeIdentifier(
            banner, screen != nullptr && IsLandscape(screen->GetScreenOrientation()) ? kLandscapeSize : kPortraitSize);
    if (banner.autoPosition == kBottom && banner.view)
    {
        const float scale = PlayerGetScreenScale();
        // The screen's height is in pixels and the banner's in points: 960 pixels at scale 2 are
        // 480 points, which puts a banner 50 high at y = 430.
        const int screenHeight = screen != nullptr && scale > 0.0f ? static_cast<int>(screen->GetHeight() / scale) : 0;
        const ui::Size size = ui::ADBannerView::sizeFromBannerContentSizeIdentifier(
            banner.view->currentContentSizeIdentifier());
        ADBannerViewImpl::SetPosition(banner, 0, static_cast<float>(screenHeight) - size.height);
    }
    else if (banner.autoPosition != 0)
        ADBannerViewImpl::SetPosition(banner, 0, StatusBarThickness());
    // The banner was hidden for this turn only: a later layout must not show
    // a banner that the script has hidden since.
    if (m_Visible)
        ADBannerViewImpl::Show(banner);
    m_Visible = false;
}

#pragma once

#include "Frameworks/foundation/NotificationCenter.h"

struct iPhoneADBannerView;

// Hides a banner while the view turns and lays it out again afterwards: its
// size for the new orientation with auto size, its place at the top or the
// bottom of the screen with auto position.
class ADBannerViewObserver
{
public:
    static constexpr const char* kViewWillRotateNotification = "kMirunViewWillRotate";
    static constexpr const char* kViewDidRotateNotification = "kMirunViewDidRotate";

    // Not owned: the banner's record holds this observer and stops it before it goes.
    explicit ADBannerViewObserver(iPhoneADBannerView* view);
    ~ADBannerViewObserver();
    ADBannerViewObserver(const ADBannerViewObserver&) = delete;
    ADBannerViewObserver& operator=(const ADBannerViewObserver&) = delete;

    // Any thread: nothing more reaches the banner from posts that begin afterwards.
    void StopObserving();

    void orientationWillChange(const foundation::Notification& notification);
    void orientationDidChange(const foundation::Notification& notification);

private:
    iPhoneADBannerView* m_View;
    bool m_Visible = false;
    foundation::NotificationCenter::ObserverToken m_WillRotate;
    foundation::NotificationCenter::ObserverToken m_DidRotate;
};

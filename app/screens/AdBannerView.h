#pragma once
// The ads client's banner as the overlay uses it: a standard size, an ad unit,
// the controller that would show the ad's own screen and a delegate told how
// each request went. This build carries no ads client and reaches no ad
// network: a request loads nothing, so the delegate is never called.

#include "Frameworks/ui/View.h"

#include <string>

namespace ui {
class ViewController;
}

namespace quorva {

class AdBannerView;

class AdBannerViewDelegate {
public:
    virtual ~AdBannerViewDelegate() = default;
    virtual void adViewDidReceiveAd(AdBannerView& banner) = 0;
    virtual void adViewDidFailToReceiveAdWithError(AdBannerView& banner, const std::string& error) = 0;
    virtual void adViewWillPresentScreen(AdBannerView&) {}
    virtual void adViewDidDismissScreen(AdBannerView&) {}
};

class AdBannerView : public ui::View {
public:
    // 320 x 50 on phones, 728 x 90 on the iPad.
    static ui::Size standardSize(bool pad);
    explicit AdBannerView(ui::Size size);

    const std::string& adUnitID() const { return adUnitID_; }
    void setAdUnitID(std::string id) { adUnitID_ = std::move(id); }
    // Neither is retained.
    ui::ViewController* rootViewController() const { return rootViewController_; }
    void setRootViewController(ui::ViewController* controller) { rootViewController_ = controller; }
    AdBannerViewDelegate* delegate() const { return delegate_; }
    void setDelegate(AdBannerViewDelegate* delegate) { delegate_ = delegate; }

    // Counts the requests; none loads.
    void loadRequest() { ++requests_; }
    int requests() const { return requests_; }

private:
    std::string adUnitID_;
    ui::ViewController* rootViewController_ = nullptr;
    AdBannerViewDelegate* delegate_ = nullptr;
    int requests_ = 0;
};

}  // namespace quorva

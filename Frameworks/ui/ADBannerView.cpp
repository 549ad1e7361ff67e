/*
 * Stands in for a banner by keeping two flags, loaded and action in progress, which the simulate
 * methods change. Each flag is set before a load, failure or finish is reported, so a delegate
 * that queries the banner sees the new state. The size follows from the content size identifier
 * and the kind of device.
 */
#include "Frameworks/ui/ADBannerView.h"

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/ui/Device.h"

namespace ui {

namespace {

// Exists for its initializer, which registers the class name during static initialization.
const bool registered = [] {
    foundation::registerClassName(ADBannerView::kClassName);
    return true;
}();

}  // namespace

ADBannerView::ADBannerView(Rect frame) : View(frame)
{
}

void ADBannerView::setCurrentContentSizeIdentifier(const std::string& identifier)
{
    const Size size = sizeFromBannerContentSizeIdentifier(identifier);
    // Zero width marks an unknown identifier. For a known one the origin stays and only the size
    // changes.
    if (size.width == 0)
        return;
    currentContentSizeIdentifier_ = identifier;
    setFrame({frame().origin, size});
}

Size ADBannerView::sizeFromBannerContentSizeIdentifier(const std::string& identifier)
{
    const bool pad = Device::isPad();
    if (identifier == kContentSizeIdentifierPortrait)
        return pad ? Size{768, 66} : Size{320, 50};
    if (identifier == kContentSizeIdentifierLandscape)
        return pad ? Size{1024, 66} : Size{480, 32};
    return {};
}

void ADBannerView::cancelBannerViewAction()
{
    // Without this check the delegate would hear of the end of an action that never began.
    if (actionInProgress_)
        simulateActionFinish();
}

void ADBannerView::simulateLoad()
{
    loaded_ = true;
    if (delegate_ != nullptr)
        delegate_->bannerViewDidLoadAd(*this);
}

void ADBannerView::simulateFailure(const ADError& error)
{
    loaded_ = false;
    if (delegate_ != nullptr)
        delegate_->bannerViewDidFailToReceiveAdWithError(*this, error);
}

void ADBannerView::simulateActionBegin(bool willLeaveApplication)
{
    const bool begins =
        delegate_ == nullptr || delegate_->bannerViewActionShouldBeginWillLeaveApplication(*this, willLeaveApplication);
    // An action that leaves the application is not tracked even when the delegate agrees, so
    // cancelling afterwards reports nothing. With no delegate, consent is assumed.
    actionInProgress_ = begins && !willLeaveApplication;
}

void ADBannerView::simulateActionFinish()
{
    actionInProgress_ = false;
    if (delegate_ != nullptr)
        delegate_->bannerViewActionDidFinish(*this);
}

}  // namespace ui

/*
 * Works on a script's banner record: Create fills it with a view, its delegate and a rotation
 * observer, the other operations forward to the view if there is one, and Destroy empties it.
 * Sizes cross between script numbers and platform identifiers in two helpers that mirror each
 * other. Automatic size and position are only stored here; the observer applies them when it hears
 * the did-rotate notification. The observer keeps the record's address, so the record must stay in
 * place from Create to Destroy.
 */
#include "PlatformDependent/iPhonePlayer/ADBannerViewImpl.h"

#include <string>

#include "Frameworks/foundation/ClassLookup.h"
#include "Frameworks/foundation/NotificationCenter.h"
#include "Frameworks/foundation/RunLoop.h"
#include "Frameworks/ui/ADBannerView.h"
#include "PlatformDependent/iPhonePlayer/ADBannerViewObserver.h"
#include "PlatformDependent/iPhonePlayer/iPhoneADBannerViewDelegate.h"
#include "Runtime/Threads/Thread.h"

namespace
{
constexpr int kNoSize = 0;
constexpr int kPortraitSize = 1;
constexpr int kLandscapeSize = 2;

// The platform's identifiers of the script's sizes 1 and 2, chosen once.
struct SizeIdentifiers
{
    std::string portrait = ui::ADBannerView::kContentSizeIdentifierPortrait;
    std::string landscape = ui::ADBannerView::kContentSizeIdentifierLandscape;
};

const SizeIdentifiers& PlatformSizes()
{
    static const SizeIdentifiers sizes;
    return sizes;
}

// The pointer leads into the static table and stays valid for the run. Null marks 0 or an unknown
// number, which lets callers skip it.
const std::string* PlatformSizeIdentifier(int identifier)
{
    if (identifier == kPortraitSize)
        return &PlatformSizes().portrait;
    if (identifier == kLandscapeSize)
        return &PlatformSizes().landscape;
    return nullptr;
}

int ScriptSizeIdentifier(const std::string& platformIdentifier)
{
    if (platformIdentifier == PlatformSizes().portrait)
        return kPortraitSize;
    if (platformIdentifier == PlatformSizes().landscape)
        return kLandscapeSize;
    return kNoSize;
}

// The banner off the screen and free of its delegate and observer: on the main thread only.
void ReleaseBanner(const std::shared_ptr<ui::ADBannerView>& view)
{
    if (!view)
        return;
    // The view has only a plain pointer to its delegate, so it is cleared before the caller lets
    // the delegate go.
    view->setDelegate(nullptr);
    view->removeFromSuperview();
}

void LayOutNow()
{
    // No will-rotate notification comes first, so the observer has no visibility to restore and a
    // hidden banner stays hidden. The post names no banner: observers of other banners listening
    // for this name hear it too.
    foundation::NotificationCenter::defaultCenter().post(ADBannerViewObserver::kViewDidRotateNotification);
}
} // namespace

// Defined here, where the observer and delegate types are complete, because unique_ptr needs the
// full type to delete its object.
iPhoneADBannerView::iPhoneADBannerView() = default;
iPhoneADBannerView::~iPhoneADBannerView() = default;

void ADBannerViewImpl::Create(iPhoneADBannerView& banner)
{
    // Set before the class check, so the settings start from their defaults even where no banner
    // can be made.
    banner.autoSize = false;
    banner.autoPosition = 0;
    if (!foundation::classNamed(ui::ADBannerView::kClassName))
        return;
    banner.view = std::make_shared<ui::ADBannerView>(ui::Rect{});
    // The banner stays hidden until the script calls Show.
    banner.view->setHidden(true);
    banner.delegate = std::make_unique<iPhoneADBannerViewDelegate>();
    banner.view->setDelegate(banner.delegate.get());
    banner.observer = std::make_unique<ADBannerViewObserver>(&banner);
}

void ADBannerViewImpl::Show(iPhoneADBannerView& banner)
{
    if (banner.view)
        banner.view->setHidden(false);
}

void ADBannerViewImpl::Hide(iPhoneADBannerView& banner)
{
    if (banner.view)
        banner.view->setHidden(true);
}

bool ADBannerViewImpl::GetVisible(const iPhoneADBannerView& banner)
{
    return banner.view && !banner.view->isHidden();
}

bool ADBannerViewImpl::GetLoaded(const iPhoneADBannerView& banner)
{
    return banner.view && banner.view->isBannerLoaded();
}

bool ADBannerViewImpl::GetActionInProgress(const iPhoneADBannerView& banner)
{
    return banner.view && banner.view->isBannerViewActionInProgress();
}

void ADBannerViewImpl::CancelAction(iPhoneADBannerView& banner)
{
    if (banner.view)
        banner.view->cancelBannerViewAction();
}

const iPhoneADError* ADBannerViewImpl::GetError(const iPhoneADBannerView& banner)
{
    return banner.delegate ? banner.delegate->error() : nullptr;
}

ui::Point ADBannerViewImpl::GetPosition(const iPhoneADBannerView& banner)
{
    return banner.view ? banner.view->frame().origin : ui::Point{};
}

void ADBannerViewImpl::SetPosition(iPhoneADBannerView& banner, float x, float y)
{
    if (banner.view)
        banner.view->setFrame({ui::Point{x, y}, banner.view->frame().size});
}

int ADBannerViewImpl::GetCurrentSizeIdentifier(const iPhoneADBannerView& banner)
{
    return banner.view ? ScriptSizeIdentifier(banner.view->currentContentSizeIdentifier()) : kNoSize;
}

void ADBannerViewImpl::SetCurrentSizeIdentifier(iPhoneADBannerView& banner, int identifier)
{
    if (!banner.view)
        return;
    if (const std::string* platformIdentifier = PlatformSizeIdentifier(identifier))
        banner.view->setCurrentContentSizeIdentifier(*platformIdentifier);
}

std::vector<int> ADBannerViewImpl::GetRequiredSizeIdentifiers(const iPhoneADBannerView& banner)
{
    std::vector<int> identifiers;
    if (!banner.view)
        return identifiers;
    // Order and repeats are kept: portrait, an unknown identifier, then landscape gives {1, 2}.
    for (const std::string& platformIdentifier : banner.view->requiredContentSizeIdentifiers())
        if (const int identifier = ScriptSizeIdentifier(platformIdentifier); identifier != kNoSize)
            identifiers.push_back(identifier);
    return identifiers;
}

void ADBannerViewImpl::SetRequiredSizeIdentifiers(iPhoneADBannerView& banner, const std::vector<int>& identifiers)
{
    if (!banner.view)
        return;
    std::vector<std::string> platformIdentifiers;
    // {2, 0, 1} passes on landscape, then portrait; if no entry is known, the banner receives an
    // empty list.
    for (const int identifier : identifiers)
        if (const std::string* platformIdentifier = PlatformSizeIdentifier(identifier))
            platformIdentifiers.push_back(*platformIdentifier);
    banner.view->setRequiredContentSizeIdentifiers(std::move(platformIdentifiers));
}

void ADBannerViewImpl::SetAutoSize(iPhoneADBannerView& banner, bool autoSize)
{
    // Stored before the layout, since the observer reads the setting from the record. Without a
    // view it is still stored and can be read back.
    banner.autoSize = autoSize;
    if (banner.view)
        LayOutNow();
}

void ADBannerViewImpl::SetAutoPosition(iPhoneADBannerView& banner, int autoPosition)
{
    // Going back to 0 leaves the banner where the last layout put it, as the observer then moves
    // nothing.
    banner.autoPosition = autoPosition;
    if (banner.view)
        LayOutNow();
}

bool ADBannerViewImpl::GetAutoSize(const iPhoneADBannerView& banner)
{
    return banner.autoSize;
}

int ADBannerViewImpl::GetAutoPosition(const iPhoneADBannerView& banner)
{
    return banner.autoPosition;
}

ui::Size ADBannerViewImpl::GetSizeFromSizeIdentifier(int identifier)
{
    // Needs no banner record, only the platform's banner class, so a script can ask for a size
    // before it creates a banner.
    const std::string* platformIdentifier = PlatformSizeIdentifier(identifier);
    if (platformIdentifier == nullptr || !foundation::classNamed(ui::ADBannerView::kClassName))
        return {};
    return ui::ADBannerView::sizeFromBannerContentSizeIdentifier(*platformIdentifier);
}

void ADBannerViewImpl::Destroy(iPhoneADBannerView& banner)
{
    // Stopped first, because its handlers use the record, which the caller may free once this
    // returns.
    if (banner.observer)
        banner.observer->StopObserving();
    // Moving the members out empties the record on the calling thread, whichever thread later
    // releases the view. A second Destroy finds nothing left to release.
    std::shared_ptr<ui::ADBannerView> view = std::move(banner.view);
    std::unique_ptr<iPhoneADBannerViewDelegate> delegate = std::move(banner.delegate);
    std::unique_ptr<ADBannerViewObserver> observer = std::move(banner.observer);
    // On the main thread the locals outlive ReleaseBanner, so the delegate is still there when the
    // view gives it up. Elsewhere the closure takes over that ownership; shared pointers replace
    // the unique ones to make it copyable.
    if (Thread::CurrentThreadIsMainThread())
    {
        ReleaseBanner(view);
        return;
    }
    // The banner is a view: only the main thread may take it off the screen.
    foundation::RunLoop::postToMain(
        [view = std::move(view), delegate = std::shared_ptr<iPhoneADBannerViewDelegate>(std::move(delegate)),
         observer = std::shared_ptr<ADBannerViewObserver>(std::move(observer))] { ReleaseBanner(view); });
}

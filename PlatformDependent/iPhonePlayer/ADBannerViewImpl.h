#pragma once

#include <memory>
#include <vector>

#include "Frameworks/ui/Geometry.h"

namespace ui
{
class ADBannerView;
}
class ADBannerViewObserver;
class iPhoneADBannerViewDelegate;
struct iPhoneADError;

// A script's ad banner. On a system without banners it holds nothing, its
// operations do nothing and its getters read false, 0 or (0, 0).
struct iPhoneADBannerView
{
    iPhoneADBannerView();
    ~iPhoneADBannerView();

    std::shared_ptr<ui::ADBannerView> view;
    std::unique_ptr<ADBannerViewObserver> observer;
    bool autoSize = false;
    // 0 placed by the script, 1 at the top, 2 at the bottom of the screen.
    int autoPosition = 0;
    // The banner's delegate, which the banner itself does not hold.
    std::unique_ptr<iPhoneADBannerViewDelegate> delegate;
};

// Size identifiers as scripts number them: 1 portrait, 2 landscape, 0 none.
namespace ADBannerViewImpl
{
void Create(iPhoneADBannerView& banner);
void Show(iPhoneADBannerView& banner);
void Hide(iPhoneADBannerView& banner);
bool GetVisible(const iPhoneADBannerView& banner);
bool GetLoaded(const iPhoneADBannerView& banner);
bool GetActionInProgress(const iPhoneADBannerView& banner);
void CancelAction(iPhoneADBannerView& banner);
// Null when there is none; kept until the next load.
const iPhoneADError* GetError(const iPhoneADBannerView& banner);
ui::Point GetPosition(const iPhoneADBannerView& banner);
// Moves the banner and keeps its size.
void SetPosition(iPhoneADBannerView& banner, float x, float y);
int GetCurrentSizeIdentifier(const iPhoneADBannerView& banner);
// 0 and unknown identifiers pass none to the banner.
void SetCurrentSizeIdentifier(iPhoneADBannerView& banner, int identifier);
// Unknown entries are skipped both ways.
std::vector<int> GetRequiredSizeIdentifiers(const iPhoneADBannerView& banner);
void SetRequiredSizeIdentifiers(iPhoneADBannerView& banner, const std::vector<int>& identifiers);
// Both lay the banner out at once, as after a turn of the view.
void SetAutoSize(iPhoneADBannerView& banner, bool autoSize);
void SetAutoPosition(iPhoneADBannerView& banner, int autoPosition);
bool GetAutoSize(const iPhoneADBannerView& banner);
int GetAutoPosition(const iPhoneADBannerView& banner);
// (0, 0) without banners or for an unknown identifier.
ui::Size GetSizeFromSizeIdentifier(int identifier);
// Lets the banner go. From another thread than the main one (a script
// object's finalizer) the record is emptied at once and the banner is taken
// off the screen on the main run loop's next turn.
void Destroy(iPhoneADBannerView& banner);
} // namespace ADBannerViewImpl

#pragma once

#include <string>
#include <vector>

#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Misc/InstalledHooks.h"

// An ad's last failure as scripts read it.
struct AdErrorRecord
{
    int code = 0;
    std::string description;
    std::string reason;
};

// The scripts' ad banners and full-screen ads. Each script object keeps one
// record the shell makes, opaque here, until it destroys it. Without the
// shell there are no records: every operation does nothing and every getter
// reads false, 0 or (0, 0). Size identifiers: 1 portrait, 2 landscape;
// positions of a banner: 0 placed by the script, 1 top, 2 bottom.
class AdHooks
{
public:
    virtual ~AdHooks() = default;

    virtual void* CreateBanner() { return nullptr; }
    // Also from a script object's finalizer thread.
    virtual void DestroyBanner(void*) {}
    virtual void ShowBanner(void*) {}
    virtual void HideBanner(void*) {}
    virtual bool GetBannerVisible(void*) { return false; }
    virtual bool GetBannerLoaded(void*) { return false; }
    virtual bool GetBannerActionInProgress(void*) { return false; }
    virtual void CancelBannerAction(void*) {}
    // False when there is no failure to tell.
    virtual bool GetBannerError(void*, AdErrorRecord&) { return false; }
    virtual Vector2f GetBannerPosition(void*) { return Vector2f(); }
    virtual void SetBannerPosition(void*, const Vector2f&) {}
    virtual int GetBannerCurrentSizeIdentifier(void*) { return 0; }
    virtual void SetBannerCurrentSizeIdentifier(void*, int) {}
    virtual std::vector<int> GetBannerRequiredSizeIdentifiers(void*) { return {}; }
    virtual void SetBannerRequiredSizeIdentifiers(void*, const std::vector<int>&) {}
    virtual bool GetBannerAutoSize(void*) { return false; }
    virtual void SetBannerAutoSize(void*, bool) {}
    virtual int GetBannerAutoPosition(void*) { return 0; }
    virtual void SetBannerAutoPosition(void*, int) {}
    virtual Vector2f GetBannerSizeFromSizeIdentifier(int) { return Vector2f(); }

    virtual void* CreateInterstitial() { return nullptr; }
    // Also from a script object's finalizer thread.
    virtual void DestroyInterstitial(void*) {}
    virtual bool GetInterstitialLoaded(void*) { return false; }
    virtual bool GetInterstitialVisible(void*) { return false; }
    virtual bool GetInterstitialActionInProgress(void*) { return false; }
    virtual void CancelInterstitialAction(void*) {}
    virtual bool GetInterstitialError(void*, AdErrorRecord&) { return false; }
    virtual bool PresentInterstitial(void*) { return false; }
};

/*
 * Answers the engine's ad calls by passing each to the banner or interstitial code. The engine
 * holds an ad as an untyped pointer: a create call allocates the record and hands it over, later
 * calls cast it back to its type, and the matching destroy call frees it. The hook object itself
 * has no fields, so what is known about an ad is reached through its record. Installing makes the
 * object reachable for the engine, and uninstalling takes it away again without touching records
 * still in use.
 */
#include "PlatformDependent/iPhonePlayer/PlayerAdHooks.h"

#include "PlatformDependent/iPhonePlayer/ADBannerViewImpl.h"
#include "PlatformDependent/iPhonePlayer/ADInterstitialAdImpl.h"
#include "PlatformDependent/iPhonePlayer/iPhoneADError.h"
#include "Runtime/Misc/AdHooks.h"

namespace
{
// The cast is unchecked. The record must come from CreateBanner and not yet be destroyed; an
// interstitial's record here would be read with the wrong layout.
iPhoneADBannerView& Banner(void* record)
{
    return *static_cast<iPhoneADBannerView*>(record);
}

// The same rule holds with CreateInterstitial.
iPhoneADInterstitialAd& Interstitial(void* record)
{
    return *static_cast<iPhoneADInterstitialAd*>(record);
}

// Gives the engine its own copy, so it need not hold on to the error record. Without an error, out
// keeps what it had and only the false result tells.
bool CopyError(const iPhoneADError* error, AdErrorRecord& out)
{
    if (error == nullptr)
        return false;
    out = AdErrorRecord{error->code, error->description, error->reason};
    return true;
}

// A null record is one the script object never got or has destroyed.
class PlayerAds final : public AdHooks
{
public:
    void* CreateBanner() override
    {
        // The caller owns the record from here on and must give it back to DestroyBanner.
        auto* banner = new iPhoneADBannerView;
        ADBannerViewImpl::Create(*banner);
        return banner;
    }
    void DestroyBanner(void* record) override
    {
        if (record == nullptr)
            return;
        // Destroy needs the record still alive, so the memory goes last. The delete casts back
        // first, as deleting through a void pointer would be undefined behaviour.
        ADBannerViewImpl::Destroy(Banner(record));
        delete static_cast<iPhoneADBannerView*>(record);
    }
    void ShowBanner(void* record) override { ADBannerViewImpl::Show(Banner(record)); }
    void HideBanner(void* record) override { ADBannerViewImpl::Hide(Banner(record)); }
    bool GetBannerVisible(void* record) override { return ADBannerViewImpl::GetVisible(Banner(record)); }
    bool GetBannerLoaded(void* record) override { return ADBannerViewImpl::GetLoaded(Banner(record)); }
    bool GetBannerActionInProgress(void* record) override
    {
        return ADBannerViewImpl::GetActionInProgress(Banner(record));
    }
    void CancelBannerAction(void* record) override { ADBannerViewImpl::CancelAction(Banner(record)); }
    bool GetBannerError(void* record, AdErrorRecord& error) override
    {
        return CopyError(ADBannerViewImpl::GetError(Banner(record)), error);
    }
    Vector2f GetBannerPosition(void* record) override
    {
        const ui::Point position = ADBannerViewImpl::GetPosition(Banner(record));
        return Vector2f(position.x, position.y);
    }
    void SetBannerPosition(void* record, const Vector2f& position) override
    {
        ADBannerViewImpl::SetPosition(Banner(record), position.x, position.y);
    }
    int GetBannerCurrentSizeIdentifier(void* record) override
    {
        return ADBannerViewImpl::GetCurrentSizeIdentifier(Banner(record));
    }
    void SetBannerCurrentSizeIdentifier(void* record, int identifier) override
    {
        ADBannerViewImpl::SetCurrentSizeIdentifier(Banner(record), identifier);
    }
    std::vector<int> GetBannerRequiredSizeIdentifiers(void* record) override
    {
        return ADBannerViewImpl::GetRequiredSizeIdentifiers(Banner(record));
    }
    void SetBannerRequiredSizeIdentifiers(void* record, const std::vector<int>& identifiers) override
    {
        ADBannerViewImpl::SetRequiredSizeIdentifiers(Banner(record), identifiers);
    }
    bool GetBannerAutoSize(void* record) override { return ADBannerViewImpl::GetAutoSize(Banner(record)); }
    void SetBannerAutoSize(void* record, bool autoSize) override
    {
        ADBannerViewImpl::SetAutoSize(Banner(record), autoSize);
    }
    int GetBannerAutoPosition(void* record) override { return ADBannerViewImpl::GetAutoPosition(Banner(record)); }
    void SetBannerAutoPosition(void* record, int position) override
    {
        ADBannerViewImpl::SetAutoPosition(Banner(record), position);
    }
    // Needs no record, only an identifier, so it can be asked before a banner exists.
    Vector2f GetBannerSizeFromSizeIdentifier(int identifier) override
    {
        const ui::Size size = ADBannerViewImpl::GetSizeFromSizeIdentifier(identifier);
        return Vector2f(size.width, size.height);
    }

    void* CreateInterstitial() override
    {
        auto* interstitial = new iPhoneADInterstitialAd;
        ADInterstitialAdImpl::Create(*interstitial);
        return interstitial;
    }
    void DestroyInterstitial(void* record) override
    {
        if (record == nullptr)
            return;
        // Same order as for a banner: tear down first, then free by the true type.
        ADInterstitialAdImpl::Destroy(Interstitial(record));
        delete static_cast<iPhoneADInterstitialAd*>(record);
    }
    bool GetInterstitialLoaded(void* record) override { return ADInterstitialAdImpl::GetLoaded(Interstitial(record)); }
    bool GetInterstitialVisible(void* record) override
    {
        return ADInterstitialAdImpl::GetVisible(Interstitial(record));
    }
    bool GetInterstitialActionInProgress(void* record) override
    {
        return ADInterstitialAdImpl::GetActionInProgress(Interstitial(record));
    }
    void CancelInterstitialAction(void* record) override { ADInterstitialAdImpl::CancelAction(Interstitial(record)); }
    bool GetInterstitialError(void* record, AdErrorRecord& error) override
    {
        return CopyError(ADInterstitialAdImpl::GetError(Interstitial(record)), error);
    }
    bool PresentInterstitial(void* record) override { return ADInterstitialAdImpl::Present(Interstitial(record)); }
};
} // namespace

void InstallPlayerAdHooks()
{
    // Made on the first install and kept until the process ends, so the installed pointer stays
    // valid; installing again passes the same object.
    static PlayerAds ads;
    InstalledHooks<AdHooks>::Install(&ads);
}

void UninstallPlayerAdHooks()
{
    InstalledHooks<AdHooks>::Install(nullptr);
}

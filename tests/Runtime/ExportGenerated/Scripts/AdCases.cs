using System;
using System.Reflection;
using MirunEngine;

// Ad banners and full-screen ads from C#; the test plays the platform.
static class AdCases
{
    static void Destroy(object ad)
    {
        ad.GetType().GetMethod("Destroy", BindingFlags.Instance | BindingFlags.NonPublic).Invoke(ad, null);
    }

    static void CheckInert(ADBannerView banner)
    {
        banner.Show();
        banner.Hide();
        banner.CancelAction();
        banner.autoSize = true;
        banner.autoPosition = ADPosition.Bottom;
        banner.position = new Vector2(3, 4);
        banner.currentSizeIdentifier = ADSizeIdentifier.Landscape;
        banner.requiredSizeIdentifiers = new ADSizeIdentifier[] { ADSizeIdentifier.Portrait };
        Check.That(!banner.loaded && !banner.visible && !banner.actionInProgress && !banner.autoSize, "flags false");
        Check.Equal(ADPosition.Manual, banner.autoPosition, "position mode 0");
        Check.Equal(Vector2.zero, banner.position, "position zero");
        Check.Equal((ADSizeIdentifier)0, banner.currentSizeIdentifier, "no size");
        Check.Equal(0, banner.requiredSizeIdentifiers.Length, "no sizes");
        Check.That(banner.error == null, "no error");
    }

    static void CheckInert(ADInterstitialAd ad)
    {
        ad.CancelAction();
        Check.That(!ad.Present(), "nothing to present");
        Check.That(!ad.loaded && !ad.visible && !ad.actionInProgress, "flags false");
        Check.That(ad.error == null, "no error");
    }

    public static void WithoutThePlatform()
    {
        CheckInert(new ADBannerView());
        Check.Equal(Vector2.zero, ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Portrait), "no sizes");
        CheckInert(new ADInterstitialAd());
    }

    public static void DestroyedAdsAreInert()
    {
        ADBannerView banner = new ADBannerView();
        Destroy(banner);
        Destroy(banner);
        CheckInert(banner);
        ADInterstitialAd ad = new ADInterstitialAd();
        Destroy(ad);
        CheckInert(ad);
    }

    public static void Banner()
    {
        ADBannerView banner = new ADBannerView();
        Check.That(!banner.visible, "hidden at first");
        banner.Show();
        Check.That(banner.visible, "shown");
        banner.autoSize = true;
        Check.That(banner.autoSize, "auto size");
        banner.autoPosition = ADPosition.Top;
        Check.Equal(ADPosition.Top, banner.autoPosition, "auto position");
        banner.position = new Vector2(10, 20);
        Check.Equal(new Vector2(10, 20), banner.position, "position");
        banner.currentSizeIdentifier = ADSizeIdentifier.Landscape;
        Check.Equal(ADSizeIdentifier.Landscape, banner.currentSizeIdentifier, "current size");
        banner.requiredSizeIdentifiers = new ADSizeIdentifier[] { ADSizeIdentifier.Landscape, ADSizeIdentifier.Portrait };
        ADSizeIdentifier[] required = banner.requiredSizeIdentifiers;
        Check.Equal(2, required.Length, "required sizes");
        Check.Equal(ADSizeIdentifier.Portrait, required[1], "in order");
        Check.Equal(new Vector2(480, 32), ADBannerView.GetSizeFromSizeIdentifier(ADSizeIdentifier.Landscape), "size");

        ADError first = banner.error;
        Check.Equal(7, first.code, "code");
        Check.Equal("No inventory", first.description, "description");
        Check.Equal("", first.reason, "an empty reason is empty, not null");
        Check.That(!ReferenceEquals(first, banner.error), "a new error each time");
        banner.requiredSizeIdentifiers = null;
        Check.Equal(0, banner.requiredSizeIdentifiers.Length, "null requires nothing");
    }

    public static bool[] Present(ADInterstitialAd ad)
    {
        return new bool[] { ad.Present(), ad.Present(), ad.visible };
    }

    public static ADInterstitialAd MakeInterstitial()
    {
        return new ADInterstitialAd();
    }

    public static ADBannerView MakeBanner()
    {
        return new ADBannerView();
    }
}

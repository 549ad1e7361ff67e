/*
 * Checks the sizes of banner ads, the frame of the status bar and the rule that an interstitial is
 * presented only while loaded. Banner sizes and the status bar depend on process-wide state, the
 * current Device and the shared Application, which the tests set before asking. An interstitial is
 * loaded and unloaded by hand through simulateLoad and simulateUnload.
 */
#include <gtest/gtest.h>

#include <string>

#include "Frameworks/ui/ADBannerView.h"
#include "Frameworks/ui/ADInterstitialAd.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"
#include "tests/Frameworks/ui/UiTestFixture.h"

namespace ui::test {
namespace {

using AdStandInTest = UiTest;

// The same identifier gives a different size on each device, portrait being 320 by 50 on the phone
// and 768 by 66 on the pad. An identifier that is not known gives a zero size.
TEST_F(AdStandInTest, BannerSizesFollowTheDeviceAndOnlyKnownIdentifiersResize)
{
    struct Case {
        bool pad;
        std::string identifier;
        Size size;
    };
    const Case cases[] = {
        {false, ADBannerView::kContentSizeIdentifierPortrait, {320, 50}},
        {false, ADBannerView::kContentSizeIdentifierLandscape, {480, 32}},
        {true, ADBannerView::kContentSizeIdentifierPortrait, {768, 66}},
        {true, ADBannerView::kContentSizeIdentifierLandscape, {1024, 66}},
        {false, "ADBannerContentSizeIdentifier300x250", {0, 0}},
    };
    for (const Case& c : cases) {
        Device::setCurrent(c.pad ? DeviceFacts::pad() : DeviceFacts::phone());
        EXPECT_EQ(ADBannerView::sizeFromBannerContentSizeIdentifier(c.identifier), c.size) << c.identifier;
    }

    Device::setCurrent(DeviceFacts::phone());
    ADBannerView banner(Rect{5, 6, 0, 0});
    banner.setCurrentContentSizeIdentifier(ADBannerView::kContentSizeIdentifierLandscape);
    // Must change nothing: the landscape identifier and its 480 by 32 size stay, and the origin
    // remains at 5, 6.
    banner.setCurrentContentSizeIdentifier("unknown");
    EXPECT_EQ(banner.currentContentSizeIdentifier(), ADBannerView::kContentSizeIdentifierLandscape);
    EXPECT_EQ(banner.frame(), (Rect{5, 6, 480, 32}));
}

TEST_F(AdStandInTest, AnInterstitialShowsOnlyWhileLoaded)
{
    ADInterstitialAd ad;
    ViewController main;
    // Asking before the load is dropped, not remembered: after the second request the count is 1,
    // not 2.
    ad.presentFromViewController(main);
    EXPECT_EQ(ad.presentations(), 0);
    ad.simulateLoad();
    ad.presentFromViewController(main);
    EXPECT_EQ(ad.presentations(), 1);
    EXPECT_EQ(ad.presentingViewController(), &main);
    // Unloading also ends the presentation, so the presenting controller is forgotten.
    ad.simulateUnload();
    EXPECT_FALSE(ad.isLoaded());
    EXPECT_EQ(ad.presentingViewController(), nullptr);
}

TEST_F(AdStandInTest, TheStatusBarIsAStripAlongTheTurnedTopAndNothingWhileHidden)
{
    Application& application = Application::shared();
    EXPECT_EQ(application.statusBarFrame(), (Rect{0, 0, 320, 20}));
    // The frame stays in the coordinates of the unturned screen, so the strip 20 wide now runs
    // along the 480 side.
    application.setStatusBarOrientation(InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(application.statusBarFrame(), (Rect{0, 0, 20, 480}));
    application.setStatusBarHidden(true);
    EXPECT_EQ(application.statusBarFrame(), Rect{});
}

}  // namespace
}  // namespace ui::test

/*
 * Checks how the window, the GL view, its context and the launch image are built for a given
 * device, and that the engine gets back pixel sizes and an API version. A test sets the device
 * facts, and where needed a bundle or an API limit, before calling the code, since these are read
 * from global state. The fixture's tear-down destroys the window and puts those globals back.
 */
#include "Classes/MainWindow.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "Classes/AppShell.h"
#include "Classes/EAGLView.h"
#include "Classes/LaunchImage.h"
#include "Classes/MirunViewController.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/foundation/Bundle.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ImageView.h"
#include "Frameworks/ui/Window.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
// Takes the facts by value, so the caller's preset stays as it was and only the copy gets the
// scale.
ui::DeviceFacts Facts(ui::DeviceFacts facts, float scale)
{
    facts.screenScale = scale;
    return facts;
}

class MainWindowTest : public ::testing::Test
{
protected:
    void SetUp() override { ResetPlayerEntryPoints(); }
    // The window and context go first, then the limits and device facts they were made under. The
    // bundle path is reset here too, before the temporary directory member is destroyed.
    void TearDown() override
    {
        DestroyWindowAndContext();
        PlayerLimitGLESApi(2);
        PlayerSetScreenScale(1.0f);
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        foundation::Bundle::setMainBundlePath(foundation::Bundle::defaultMainBundlePath());
    }

    // A bundle whose Info.plist lists the given supported orientation.
    void UseBundleSupporting(const std::string& orientation)
    {
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the bundle path is set. Opening it again replaces the old text, which
        // lets a loop call this once per case.
        std::ofstream(bundle.file("Info.plist"))
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>UISupportedInterfaceOrientations</key><array><string>"
            << orientation << "</string></array></dict></plist>\n";
        foundation::Bundle::setMainBundlePath(bundle.path());
    }

    quorva::test::TemporaryDirectory bundle;
};

TEST_F(MainWindowTest, LaunchImageNamesFollowIdiomOrientationAndScale)
{
    struct Case
    {
        ui::DeviceFacts facts;
        const char* supported;
        const char* expected;
    };
    // Only the pad names carry an orientation, and upside down counts as portrait there. A scale
    // of 2 adds "@2x" at the end: a pad supporting portrait gives "Default-Portrait@2x", while a
    // phone gives just "Default@2x".
    const Case cases[] = {
        {Facts(ui::DeviceFacts::phone(), 2.0f), "UIInterfaceOrientationPortrait", "Default@2x"},
        {Facts(ui::DeviceFacts::phone(), 1.0f), "UIInterfaceOrientationPortrait", "Default"},
        {Facts(ui::DeviceFacts::pad(), 2.0f), "UIInterfaceOrientationPortraitUpsideDown", "Default-Portrait@2x"},
        {Facts(ui::DeviceFacts::pad(), 1.0f), "UIInterfaceOrientationLandscapeLeft", "Default-Landscape"},
    };
    for (const Case& c : cases)
    {
        ui::Device::setCurrent(c.facts);
        UseBundleSupporting(c.supported);
        EXPECT_EQ(GetLaunchImageName(), c.expected) << c.supported;
    }
}

TEST_F(MainWindowTest, TheLaunchImageSlidesOffToTheLeft)
{
    const std::pair<ui::DeviceFacts, ui::Rect> cases[] = {
        {ui::DeviceFacts::phone(), ui::Rect(-320, 0, 320, 480)},
        {ui::DeviceFacts::tallPhone(), ui::Rect(-320, 0, 320, 568)},
        {ui::DeviceFacts::pad(), ui::Rect(-768, 0, 768, 1024)},
    };
    for (const auto& [facts, expected] : cases)
    {
        ui::Device::setCurrent(facts);
        ui::ImageView launchImage;
        launchImage.setFrame(ui::Device::screenBounds());
        // The image moves left by its own width and keeps its height and size: a 768 wide frame at
        // x = 0 ends at x = -768, just outside the screen.
        RemoveLaunchImage(launchImage);
        EXPECT_EQ(launchImage.frame(), expected);
    }
}

TEST_F(MainWindowTest, TheEngineGetsAWindowAndADrawableInPixels)
{
    ui::Device::setCurrent(Facts(ui::DeviceFacts::phone(), 2.0f));
    InstallAppShell();
    void* window = nullptr;
    int width = 0;
    int height = 0;
    int apiVersion = 0;
    // Goes through the installed hooks, as the engine does, rather than calling the function
    // directly.
    const bool made = InstalledHooks<AppShellHooks>::Get().CreateWindowAndContext(window, width, height, apiVersion);
    // Uninstalled before the ASSERT, which would leave the test on failure and keep the shell
    // installed for later tests.
    UninstallAppShell();
    ASSERT_TRUE(made) << "Mesa's surfaceless EGL (tools/setup installs it) gave no ES 2.0 context";
    EXPECT_EQ(window, GetMainWindow().window.get());
    // Pixels, not points: 320 by 480 at scale 2 gives 640 by 960.
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 960);
    EXPECT_EQ(apiVersion, 2);
    EXPECT_EQ(PlayerGetScreenScale(), 2.0f);
    EXPECT_EQ(GetMainSurface().colorFormat, kSurfaceColorRGB565);
    EXPECT_EQ(GetMainGLView()->superview(), GetMainWindow().window.get());
    EXPECT_EQ(GetMainWindow().launchImage->superview(), GetMainGLView());
    EXPECT_EQ(GetMainViewController()->view().get(), GetMainGLView());
    // The GL view is the window's root view, so it turns with the window.
    EXPECT_EQ(GetMainWindow().window->rootViewController().get(), GetMainViewController());
    // From the start every finger reaches the engine (Input.multiTouchEnabled
    // reads the GL view's setting), and no other view takes one meanwhile.
    EXPECT_TRUE(GetMainGLView()->isMultipleTouchEnabled());
    EXPECT_TRUE(GetMainGLView()->isExclusiveTouch());

    // A frame cleared to red is what the GL view shows once presented.
    GLES2().ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GLES2().Clear(GL_COLOR_BUFFER_BIT);
    PresentSurface(GetMainSurface());
    const EAGLLayer& layer = GetMainGLView()->eaglLayer();
    // Four bytes per pixel. This check is fatal because the next ones index into the image, which
    // is empty if nothing was presented.
    ASSERT_EQ(layer.image.size(), 640u * 960u * 4u);
    EXPECT_EQ(layer.image[0], 255);
    EXPECT_EQ(layer.image[1], 0);
}

TEST_F(MainWindowTest, TheContextFollowsTheSupportedVersions)
{
    void* window = nullptr;
    int width = 0;
    int height = 0;
    int apiVersion = 0;
    // The limit is read when the context is made, so it must be set before the call. With 1 the ES
    // 1.1 context is chosen and reported back.
    PlayerLimitGLESApi(1);
    ASSERT_TRUE(CreateWindowAndContext(window, width, height, apiVersion))
        << "Mesa's surfaceless EGL (tools/setup installs it) gave no ES 1.1 context";
    EXPECT_EQ(apiVersion, 1);
    EXPECT_EQ(width, 320);
    // The first window and context are taken down before another attempt, so the second call
    // starts from nothing.
    DestroyWindowAndContext();

    // A limit of 0 leaves no version to try, so creation reports failure through its return value.
    PlayerLimitGLESApi(0);
    EXPECT_FALSE(CreateWindowAndContext(window, width, height, apiVersion));
}
} // namespace

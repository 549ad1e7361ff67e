#include "Classes/ScreenOrientation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Classes/AppShell.h"
#include "Classes/EAGLView.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "tests/Classes/SurfaceGL.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Counts the engine's passes: each delivers the app's queued messages once.
class PassCounter final : public AppShellHooks
{
public:
    void DeliverQueuedObjectMessages() override { ++passes; }
    int passes = 0;
};

class ScreenOrientationTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ui::Device::setCurrent(ui::DeviceFacts::phone());
        ResetPlayerEntryPoints();
        ResetScreenOrientationState();
        SetSurfaceApiVersion(2);
        PlayerSetScreenScale(1.0f);
        InstallScreenManager(new ScreenManagerIPhone);
        view.eaglLayer().screenScale = 2.0f;
        InitGLSurface(GetMainSurface(), view.eaglLayer(), kSurfaceColorRGB565, kSurfaceDepth16, 0);
        gl.Calls().clear();
    }
    void TearDown() override
    {
        ReleaseScreenManager();
        GetMainSurface() = MainSurface();
        ResetScreenOrientationState();
        GetSystemVersionFlags() = SystemVersionFlags();
        ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        PlayerSetScreenScale(1.0f);
    }

    void Request(int orientation) { GetScreenManager()->SetRequestedOrientation(orientation); }

    SurfaceGL gl;
    PassCounter counter;
    ScopedHooks<AppShellHooks> installedCounter{&counter};
    EAGLView view{ui::Device::screenBounds()};
};

TEST_F(ScreenOrientationTest, UpsideDownTurnsTheViewWithoutRebuilding)
{
    Request(2);
    ApplyScreenOrientation(view);
    EXPECT_EQ(view.transform(), ui::AffineTransform::rotation(3.1415927f));
    EXPECT_EQ(view.bounds(), ui::Rect(0, 0, 320, 480));
    EXPECT_TRUE(gl.Matching("GenRenderbuffers").empty());
    EXPECT_EQ(counter.passes, 0);
    EXPECT_EQ(ui::Application::shared().statusBarOrientation(), ui::InterfaceOrientation::PortraitUpsideDown);
    EXPECT_EQ(GetScreenManager()->GetScreenOrientation(), 2);
    EXPECT_EQ(GetAppliedOrientation(), 2);
}

TEST_F(ScreenOrientationTest, LandscapeRebuildsTheSurfaceAndShowsOneFrame)
{
    Request(3);
    ApplyScreenOrientation(view);
    EXPECT_EQ(view.transform(), ui::AffineTransform::rotation(1.5707964f));
    EXPECT_EQ(view.bounds(), ui::Rect(0, 0, 480, 320));
    EXPECT_EQ(GetMainSurface().width, 960.0f);
    EXPECT_EQ(GetMainSurface().height, 640.0f);
    EXPECT_EQ(counter.passes, 2);
    EXPECT_EQ(gl.Matching("ReadPixels").size(), 1u);

    // Nothing more happens while the request stays what was applied.
    gl.Calls().clear();
    ApplyScreenOrientation(view);
    EXPECT_TRUE(gl.Calls().empty());
    EXPECT_EQ(counter.passes, 2);
}

TEST_F(ScreenOrientationTest, AutomaticRotationOnlyAttemptsOnceAfterTheAllowedOrientationsChanged)
{
    InstallAppShell();
    const int before = ui::ViewController::rotationAttempts();
    Request(5);
    GetScreenManager()->SetAllowedOrientation(8, true);
    ApplyScreenOrientation(view);
    EXPECT_EQ(ui::ViewController::rotationAttempts(), before);
    EXPECT_FALSE(IsAutorotationAttemptRequested());

    GetSystemVersionFlags() = SystemVersionFlags::For("5.0");
    GetScreenManager()->SetAllowedOrientation(4, true);
    ApplyScreenOrientation(view);
    ApplyScreenOrientation(view);
    EXPECT_EQ(ui::ViewController::rotationAttempts(), before + 1);
    EXPECT_EQ(view.transform(), ui::AffineTransform::identity());
    EXPECT_EQ(GetAppliedOrientation(), 1);
}

TEST_F(ScreenOrientationTest, UnknownRequestsAreIgnoredAndReportedOnce)
{
    for (int orientation : {0, 9})
    {
        Request(orientation);
        testing::internal::CaptureStdout();
        ApplyScreenOrientation(view);
        ApplyScreenOrientation(view);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "ignoring requested screen orientation " + std::to_string(orientation) + "\n");
        EXPECT_EQ(GetAppliedOrientation(), 1);
        EXPECT_EQ(view.transform(), ui::AffineTransform::identity());
        EXPECT_TRUE(gl.Calls().empty());
    }
}
} // namespace

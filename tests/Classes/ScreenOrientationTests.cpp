/*
 * Checks how a requested orientation reaches the GL view, the main surface and the engine's screen
 * manager. A request only changes the screen manager; ApplyScreenOrientation then compares it with
 * what was applied last and turns the view, rebuilding the surface when the sides swap. With
 * automatic rotation the window does the turning instead, and the view controller passes it on. A
 * counter on the engine's hooks and a GL recorder show how many passes and calls each step costs.
 */
#include "Classes/ScreenOrientation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/AppShell.h"
#include "Classes/EAGLView.h"
#include "Classes/MirunViewController.h"
#include "Classes/SystemVersionFlags.h"
#include "Classes/iPhone_GlesSupport.h"
#include "Frameworks/ui/Application.h"
#include "Frameworks/ui/Device.h"
#include "Frameworks/ui/ViewController.h"
#include "Frameworks/ui/Window.h"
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
    // The layer's scale is set before the surface is built, because the drawable's size follows
    // from it. The record is cleared last, so a test sees only the GL calls its own orientation
    // change makes.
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
    // The applied orientation, version flags, status bar and device facts are global. They are put
    // back so that the next test again starts in portrait on a phone.
    void TearDown() override
    {
        ReleaseScreenManager();
        GetMainSurface() = MainSurface();
        ResetScreenOrientationState();
        GetSystemVersionFlags() = SystemVersionFlags();
        ui::Application::shared().setStatusBarOrientation(ui::InterfaceOrientation::Portrait);
        PlayerSetScreenScale(1.0f);
        ui::Device::setCurrent(ui::DeviceFacts::phone());
    }

    void Request(int orientation) { GetScreenManager()->SetRequestedOrientation(orientation); }

    SurfaceGL gl;
    PassCounter counter;
    // Comes after counter, so the hook is removed before the counter is destroyed.
    ScopedHooks<AppShellHooks> installedCounter{&counter};
    // Built with the fixture, before SetUp runs, so its size comes from the device facts current
    // at that time. That is why TearDown puts the phone back: the tests count on 320 by 480
    // points.
    EAGLView view{ui::Device::screenBounds()};
};

TEST_F(ScreenOrientationTest, UpsideDownTurnsTheViewWithoutRebuilding)
{
    Request(2);
    ApplyScreenOrientation(view);
    EXPECT_EQ(view.transform(), ui::AffineTransform::rotation(3.1415927f));
    EXPECT_EQ(view.bounds(), ui::Rect(0, 0, 320, 480));
    // Half a turn keeps width and height, so the surface still fits: no new buffers and no extra
    // engine passes.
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
    // A quarter turn swaps the sides to 480 by 320 points. At the layer's scale of 2 the rebuilt
    // surface measures 960 by 640 pixels.
    EXPECT_EQ(view.bounds(), ui::Rect(0, 0, 480, 320));
    EXPECT_EQ(GetMainSurface().width, 960.0f);
    EXPECT_EQ(GetMainSurface().height, 640.0f);
    // The engine runs two passes at the new size, but only one picture is read back and shown.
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
    // The count of attempts runs on across tests, so only the difference from this value is
    // compared.
    const int before = ui::ViewController::rotationAttempts();
    // 5 asks for automatic rotation: the system turns the view, and the engine does not.
    Request(5);
    GetScreenManager()->SetAllowedOrientation(8, true);
    ApplyScreenOrientation(view);
    EXPECT_EQ(ui::ViewController::rotationAttempts(), before);
    // Under the default version flags no attempt is made, yet the request is used up, so it cannot
    // fire later by itself.
    EXPECT_FALSE(IsAutorotationAttemptRequested());

    GetSystemVersionFlags() = SystemVersionFlags::For("5.0");
    GetScreenManager()->SetAllowedOrientation(4, true);
    ApplyScreenOrientation(view);
    // The second call finds no new change in the allowed orientations, so the two calls together
    // make one attempt.
    ApplyScreenOrientation(view);
    EXPECT_EQ(ui::ViewController::rotationAttempts(), before + 1);
    // Under automatic rotation this pass leaves the view's transform and the applied orientation
    // as they were.
    EXPECT_EQ(view.transform(), ui::AffineTransform::identity());
    EXPECT_EQ(GetAppliedOrientation(), 1);
}

TEST_F(ScreenOrientationTest, UnknownRequestsAreIgnoredAndReportedOnce)
{
    // Neither number is an orientation the code knows. The second one shows that a new unknown
    // value is reported again after the first was.
    for (int orientation : {0, 9})
    {
        Request(orientation);
        testing::internal::CaptureStdout();
        ApplyScreenOrientation(view);
        // Repeats the same request. The output is compared as a whole, so a second report would
        // break the match.
        ApplyScreenOrientation(view);
        const std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(printed, "ignoring requested screen orientation " + std::to_string(orientation) + "\n");
        EXPECT_EQ(GetAppliedOrientation(), 1);
        EXPECT_EQ(view.transform(), ui::AffineTransform::identity());
        EXPECT_TRUE(gl.Calls().empty());
    }
}
// The overlay over the GL view: what it hears of the window's turns.
class TurnRecorder final : public ui::ViewController
{
public:
    // Both callbacks write the orientation as its number into one list, which keeps the order of
    // "will" and "did" across turns.
    void willRotateToInterfaceOrientationDuration(ui::InterfaceOrientation orientation, double) override
    {
        heard.push_back("will " + std::to_string(static_cast<int>(orientation)));
    }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override
    {
        heard.push_back("did from " + std::to_string(static_cast<int>(from)));
    }
    std::vector<std::string> heard;
};

// The tablet turned by its user while the engine turns automatically: the GL
// view takes the turned window's bounds, the overlay over it follows and
// hears of the turn, the engine swaps its sides and the surface is rebuilt
// at the new size; the engine's own orientation pass leaves it so.
TEST_F(ScreenOrientationTest, ATurnedWindowTurnsTheGLViewTheOverlayAndTheEngine)
{
    ui::Device::setCurrent(ui::DeviceFacts::pad());
    Request(5);
    GetScreenManager()->SetScreenSize(768, 1024);
    // Made after the pad facts are set, so it is 768 by 1024. The fixture's own view still has the
    // phone's size and is not used here.
    auto glView = std::make_shared<EAGLView>(ui::Device::screenBounds());
    glView->eaglLayer().screenScale = 1.0f;
    // Ties the main surface to this view's layer in place of the fixture's, so that the turn
    // rebuilds the right drawable.
    InitGLSurface(GetMainSurface(), glView->eaglLayer(), kSurfaceColorRGB565, kSurfaceDepth16, 0);
    auto overlay = std::make_shared<TurnRecorder>();
    overlay->view()->setFrame(glView->bounds());
    // Flexible width and height make the overlay follow when the GL view under it gets new bounds.
    overlay->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    glView->addSubview(overlay->view());
    auto controller = std::make_shared<MirunViewController>();
    controller->setGLView(glView);
    controller->setOverlay(overlay);
    ui::Window window;
    window.setRootViewController(controller);

    struct Turn
    {
        ui::InterfaceOrientation to;
        ui::Rect bounds;
        // A running total, not the cost of one turn: each turn adds two passes, giving 2 and then
        // 4.
        int passes;
    };
    const Turn turns[] = {
        {ui::InterfaceOrientation::LandscapeLeft, ui::Rect(0, 0, 1024, 768), 2},
        {ui::InterfaceOrientation::Portrait, ui::Rect(0, 0, 768, 1024), 4},
    };
    for (const Turn& turn : turns)
    {
        const int orientation = static_cast<int>(turn.to);
        SCOPED_TRACE(orientation);
        window.rotateTo(turn.to);
        // The turn is already complete here. This pass must neither rotate the view a second time
        // nor rebuild, which would raise the pass count.
        ApplyScreenOrientation(*glView);
        EXPECT_EQ(glView->frame(), turn.bounds);
        EXPECT_EQ(glView->transform(), ui::AffineTransform::identity());
        EXPECT_EQ(overlay->view()->frame(), turn.bounds);
        // The layer's scale is 1, so pixels and points have the same numbers.
        EXPECT_EQ(GetMainSurface().width, turn.bounds.width());
        EXPECT_EQ(GetMainSurface().height, turn.bounds.height());
        EXPECT_EQ(GetScreenManager()->GetWidth(), static_cast<int>(turn.bounds.width()));
        EXPECT_EQ(GetScreenManager()->GetHeight(), static_cast<int>(turn.bounds.height()));
        EXPECT_EQ(GetScreenManager()->GetScreenOrientation(), orientation);
        EXPECT_EQ(GetAppliedOrientation(), orientation);
        EXPECT_EQ(counter.passes, turn.passes) << "two unpresented frames at the new size";
    }
    // "will" names the orientation being turned to and "did from" the one left behind. Going from
    // 1 to 4 and back gives these four entries in this order.
    EXPECT_EQ(overlay->heard, (std::vector<std::string>{"will 4", "did from 1", "will 1", "did from 4"}));
}
} // namespace

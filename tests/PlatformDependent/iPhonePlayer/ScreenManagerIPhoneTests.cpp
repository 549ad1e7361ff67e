/*
 * Checks how ScreenManagerIPhone turns orientation and size requests into a stored size, and how
 * the player's hooks create and destroy engine objects. A requested size is ordered to suit the
 * current orientation, then reaches the getters, the preferences and the camera's window
 * rectangle; a turn to another valid orientation applies the size again. The fixture puts
 * recorders in place of the preferences store and the camera hooks, so the tests can read what was
 * written.
 */
#include "PlatformDependent/iPhonePlayer/ScreenManagerIPhone.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "PlatformDependent/iPhonePlayer/PlayerEngineHooks.h"
#include "Runtime/GUI/GUIClip.h"
#include "Runtime/GUI/GUIDispatcher.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"
#include "Runtime/Misc/GUIHooks.h"
#include "Runtime/Misc/LevelLoadingHooks.h"
#include "Runtime/Utilities/PlayerPrefs.h"
#include "tests/Runtime/support/MapPlayerPrefs.h"
#include "tests/PlatformDependent/iPhonePlayer/DeviceFactsFixture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Keeps just the last rectangle as text, so one string comparison checks four numbers, and an
// empty string means no call since it was cleared.
class WindowRecorder final : public CameraHooks
{
public:
    void SetWindowRect(int x, int y, int width, int height) override
    {
        rect = std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(width) + "," +
               std::to_string(height);
    }
    std::string rect;
};

class ScreenManagerIPhoneTest : public DeviceFactsTest
{
protected:
    void SetUp() override
    {
        DeviceFactsTest::SetUp();
        SetPlayerPrefsStore(&prefs);
        installedCamera.emplace(&window);
    }
    // Takes the recorders out while they still exist: they are members of the fixture, and the
    // global store would otherwise point at a dead object.
    void TearDown() override
    {
        installedCamera.reset();
        SetPlayerPrefsStore(nullptr);
        DeviceFactsTest::TearDown();
    }

    // The size at orientation, applied without the turn writing anything.
    void StoreSize(int orientation, int width, int height)
    {
        // The turn comes first because SetResolution orders the size by the current orientation.
        // Both steps may write, so the records are cleared afterwards.
        screen.SetScreenOrientation(orientation);
        screen.SetResolution(width, height, true, ScreenManagerIPhone::kRefreshRate);
        prefs.values.clear();
        window.rect.clear();
    }

    MapPlayerPrefs prefs;
    // Declared before window and so destroyed after it, which is why TearDown empties it by hand.
    std::optional<ScopedHooks<CameraHooks>> installedCamera;
    WindowRecorder window;
    ScreenManagerIPhone screen;
};

TEST_F(ScreenManagerIPhoneTest, TheSizeFollowsTheOrientationAndIsKept)
{
    struct Case
    {
        int orientation;
        int width;
        int height;
    };
    for (const Case& c : {Case{1, 320, 480}, Case{2, 320, 480}, Case{3, 480, 320}, Case{4, 480, 320},
                          Case{5, 480, 320}})
    {
        screen.SetScreenOrientation(c.orientation);
        // The request is the same each time: orientations 1 and 2 swap it to 320 by 480, while 3
        // to 5 keep it wide.
        EXPECT_TRUE(screen.SetResolution(480, 320, false, 30));
        EXPECT_EQ(screen.GetWidth(), c.width) << c.orientation;
        EXPECT_EQ(screen.GetHeight(), c.height) << c.orientation;
        EXPECT_EQ(prefs.values["Screenmanager Resolution Width"], c.width);
        EXPECT_EQ(prefs.values["Screenmanager Resolution Height"], c.height);
        EXPECT_EQ(prefs.values["Screenmanager Is Fullscreen mode"], 0);
        EXPECT_EQ(window.rect, "0,0," + std::to_string(c.width) + "," + std::to_string(c.height));
    }
}

TEST_F(ScreenManagerIPhoneTest, TurningAppliesTheSizeAgainFullScreen)
{
    // In landscape 320 by 480 is stored as 480 by 320. The turn to 1 swaps it back and replaces
    // the windowed mode with full screen.
    screen.SetScreenOrientation(3);
    screen.SetResolution(320, 480, false, 0);
    screen.SetScreenOrientation(1);
    EXPECT_EQ(screen.GetWidth(), 320);
    EXPECT_EQ(screen.GetHeight(), 480);
    EXPECT_TRUE(screen.GetIsFullScreen());
    // The rate asked for was 0, yet 60 is reported.
    EXPECT_EQ(screen.GetCurrentResolution().refreshRate, 60);

    // An orientation outside 1 to 5 is ignored and the old one stays.
    screen.SetScreenOrientation(9);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
}

TEST_F(ScreenManagerIPhoneTest, LandscapeOrdersTheRequestedSizeWiderThanTall)
{
    StoreSize(3, 320, 480);
    EXPECT_TRUE(screen.SetResolution(640, 960, true, 60));
    EXPECT_EQ(screen.GetWidth(), 960);
    EXPECT_EQ(screen.GetHeight(), 640);
    EXPECT_EQ(window.rect, "0,0,960,640");
    EXPECT_EQ(prefs.values["Screenmanager Resolution Width"], 960);
    EXPECT_EQ(prefs.values["Screenmanager Resolution Height"], 640);
    EXPECT_EQ(prefs.values["Screenmanager Is Fullscreen mode"], 1);
    const Resolution current = screen.GetCurrentResolution();
    EXPECT_EQ(current.width, 960);
    EXPECT_EQ(current.height, 640);
    EXPECT_EQ(current.refreshRate, 60);
    EXPECT_TRUE(screen.GetResolutions().empty());
}

TEST_F(ScreenManagerIPhoneTest, ANewOrientationAppliesTheSizeAgainAndTheSameOneWritesNothing)
{
    struct Case
    {
        int from;
        int to;
        int width;
        int height;
        bool written;
    };
    // The flag says whether the turn takes effect: 1 to 3 swaps 640 by 960, 1 to 2 keeps the size
    // but still stores it, and the same or an unknown orientation changes nothing.
    const Case cases[] = {
        {1, 2, 640, 960, true}, {1, 3, 960, 640, true}, {1, 1, 640, 960, false},
        {1, 6, 640, 960, false}, {1, 0, 640, 960, false}, {1, -3, 640, 960, false},
    };
    for (const Case& c : cases)
    {
        StoreSize(c.from, 640, 960);
        screen.SetScreenOrientation(c.to);
        EXPECT_EQ(screen.GetScreenOrientation(), c.written ? c.to : c.from) << c.to;
        EXPECT_EQ(screen.GetWidth(), c.width) << c.to;
        EXPECT_EQ(screen.GetHeight(), c.height) << c.to;
        // Width, height and the full-screen flag are the three entries; a turn without effect
        // leaves the cleared store empty.
        EXPECT_EQ(prefs.values.size(), c.written ? 3u : 0u) << c.to;
        if (c.written)
        {
            EXPECT_EQ(prefs.values["Screenmanager Resolution Width"], c.width);
            EXPECT_EQ(prefs.values["Screenmanager Resolution Height"], c.height);
        }
    }
}

TEST_F(ScreenManagerIPhoneTest, SizesOfZeroOrBelowAreOrderedAndStoredAsTheyAre)
{
    StoreSize(1, 320, 480);
    // No range check applies: portrait puts the smaller number first, so 0 and -5 become width -5
    // and height 0.
    EXPECT_TRUE(screen.SetResolution(0, -5, false, 60));
    EXPECT_EQ(screen.GetWidth(), -5);
    EXPECT_EQ(screen.GetHeight(), 0);
    EXPECT_EQ(window.rect, "0,0,-5,0");
}

TEST_F(ScreenManagerIPhoneTest, TheSleepTimeoutIsTheIdleTimer)
{
    struct Case
    {
        int set;
        int read;
    };
    // -1 switches the idle timer off. The other values tried switch it on and read back as 15, so
    // the number passed in is not kept; the last row goes from on to off again.
    for (const Case& c : {Case{-1, -1}, Case{0, 15}, Case{15, 15}, Case{99, 15}, Case{-1, -1}})
    {
        screen.SetSleepTimeout(c.set);
        EXPECT_EQ(screen.GetSleepTimeout(), c.read) << c.set;
        EXPECT_EQ(ui::Application::shared().isIdleTimerDisabled(), c.read == -1) << c.set;
    }
}

TEST_F(ScreenManagerIPhoneTest, TheDensityIsTheDevicesScreenDensity)
{
    RunOn([](ui::DeviceFacts& facts) {
        facts.machine = "iPhone3,1";
        facts.screenScale = 2.0f;
    });
    EXPECT_FLOAT_EQ(screen.GetDPI(), 320.0f);
}

TEST(ConstructScreenManagerIPhone, InstallsThePlayersScreen)
{
    ConstructScreenManagerIPhone();
    EXPECT_NE(dynamic_cast<ScreenManagerIPhone*>(GetScreenManager()), nullptr);
    // The manager is global, and the player value tests expect none to be installed when they
    // start.
    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManager(), nullptr);
}
} // namespace

TEST(PlayerEngineHooks, StartUpAndShutdownMakeAndReleaseThePoolAndTheScreen)
{
    InstallPlayerEngineHooks();
    EngineLifecycleHooks& lifecycle = InstalledHooks<EngineLifecycleHooks>::Get();
    lifecycle.CreateRenderBufferPool();
    lifecycle.CreateScreenManager();
    EXPECT_NE(GetRenderBufferManager(), nullptr);
    EXPECT_NE(dynamic_cast<ScreenManagerIPhone*>(GetScreenManager()), nullptr);
    // Without loaded managers a level change has nothing to apply.
    InstalledHooks<LevelLoadingHooks>::Get().ApplyQualitySettings();
    // Each create call has its own destroy call, and both globals must be null again before the
    // hooks are removed.
    lifecycle.DestroyRenderBufferPool();
    lifecycle.DestroyScreenManager();
    EXPECT_EQ(GetRenderBufferManager(), nullptr);
    EXPECT_EQ(GetScreenManager(), nullptr);
    UninstallPlayerEngineHooks();
}

TEST(PlayerEngineHooks, StartUpMakesTheGUIStateThatThePlayerLoopDrivesUntilShutdown)
{
    InstallPlayerEngineHooks();
    EngineLifecycleHooks& lifecycle = InstalledHooks<EngineLifecycleHooks>::Get();
    lifecycle.CreateGUIState();
    ASSERT_NE(GetGUIClipStatePtr(), nullptr);
    ASSERT_NE(GetGUIDispatcherPtr(), nullptr);

    GUIEvent drag;
    drag.type = kGUIMouseDrag;
    // The queued drag must be gone after the dispatch step, which shows that the hook reaches this
    // same dispatcher.
    GetGUIDispatcher().QueueEvent(drag);
    InstalledHooks<GUIHooks>::Get().DispatchQueuedEvents();
    EXPECT_EQ(GetGUIDispatcher().GetQueuedEventCount(), 0u);

    lifecycle.DestroyGUIDispatcher();
    lifecycle.DestroyGUIClipState();
    EXPECT_EQ(GetGUIDispatcherPtr(), nullptr);
    EXPECT_EQ(GetGUIClipStatePtr(), nullptr);
    // The player loop's GUI steps do nothing again.
    InstalledHooks<GUIHooks>::Get().DispatchRepaint();
    UninstallPlayerEngineHooks();
}

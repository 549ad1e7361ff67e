/*
 * Drives a ScreenManager through a recording subclass and checks which calls reach its resolution
 * and cursor setters. Resolution and full-screen requests are only stored until
 * ApplyPendingRequests runs, so several tests call it twice to show that the first pass uses the
 * request up. The last test installs a screen globally and reaches it through the hook table, then
 * checks what the hooks answer once it is released.
 */
#include "Runtime/Misc/ScreenManager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Runtime/Misc/ScreenManagerHooks.h"

namespace
{
// Records what reaches the device and keeps the state a real screen would.
class RecordingScreen final : public ScreenManager
{
public:
    bool SetResolution(int width, int height, bool fullScreen, int refreshRate) override
    {
        calls.push_back("SetResolution " + std::to_string(width) + "x" + std::to_string(height) + " " +
                        std::to_string(fullScreen) + " " + std::to_string(refreshRate));
        // Keeps the base class's size and mode in step with the call, because tests read
        // GetIsFullScreen and the height hook after applying.
        SetScreenSize(width, height);
        StoreFullScreen(fullScreen);
        return true;
    }
    void SetShowCursor(bool show) override { calls.push_back("SetShowCursor " + std::to_string(show)); }
    void SetLockCursor(bool lock) override { calls.push_back("SetLockCursor " + std::to_string(lock)); }

    std::vector<std::string> calls;
};

TEST(ScreenManagerTest, AResolutionRequestNeedsBothSizes)
{
    RecordingScreen screen;
    // A width without a height is dropped, not completed from the current size.
    screen.RequestResolution(640, ScreenManager::kNoRequest, true, 60);
    screen.ApplyPendingRequests();
    screen.ApplyPendingRequests();
    EXPECT_TRUE(screen.calls.empty());
}

TEST(ScreenManagerTest, OnlyTheLastRequestOfAPassIsAppliedAndOnlyOnce)
{
    RecordingScreen screen;
    screen.RequestResolution(640, 480, false, 0);
    screen.RequestResolution(1024, 768, true, 60);
    screen.ApplyPendingRequests();
    screen.ApplyPendingRequests();
    EXPECT_EQ(screen.calls, std::vector<std::string>{"SetResolution 1024x768 1 60"});
}

TEST(ScreenManagerTest, AFullScreenRequestChangesOnlyWhatDiffers)
{
    RecordingScreen screen;
    screen.SetScreenSize(320, 200);
    screen.RequestSetFullscreen(false);
    screen.ApplyPendingRequests();
    EXPECT_TRUE(screen.calls.empty());

    screen.RequestSetFullscreen(true);
    screen.ApplyPendingRequests();
    screen.ApplyPendingRequests();
    // A mode request carries no size, so the current 320x200 is reused, with refresh rate 0.
    EXPECT_EQ(screen.calls, std::vector<std::string>{"SetResolution 320x200 1 0"});
    EXPECT_TRUE(screen.GetIsFullScreen());
}

TEST(ScreenManagerTest, CursorAndOrientationState)
{
    RecordingScreen screen;
    screen.SetCursorInsideWindow(true);
    screen.SetCursorInsideWindow(true);
    screen.SetAllowCursorLock(true);
    screen.SetAllowCursorLock(false);
    // Repeating the same cursor value calls the setter again, and allowing the lock calls nothing,
    // while disallowing it unlocks at once.
    EXPECT_EQ(screen.calls, (std::vector<std::string>{"SetShowCursor 1", "SetShowCursor 1", "SetLockCursor 0"}));
    EXPECT_TRUE(screen.GetCursorInsideWindow());
    EXPECT_FALSE(screen.GetAllowCursorLock());

    screen.SetAllowedOrientation(1, true);
    screen.SetAllowedOrientation(8, true);
    screen.SetAllowedOrientation(1, false);
    // Orientations combine as bits: 1 | 8 is 9, and clearing 1 leaves 8.
    EXPECT_EQ(screen.GetAllowedOrientations(), 8);
    EXPECT_EQ(screen.GetScreenOrientation(), 1);
}

TEST(ScreenManagerTest, TheInstalledScreenAnswersTheFrameDriver)
{
    auto* screen = new RecordingScreen;
    InstallScreenManager(screen);
    EXPECT_EQ(GetScreenManager(), screen);
    screen->SetScreenSize(800, 600);
    screen->RequestResolution(400, 300, false, 0);
    ScreenManagerHooks& hooks = InstalledHooks<ScreenManagerHooks>::Get();
    // The 400x300 request is still waiting here, so the old width answers.
    EXPECT_EQ(hooks.GetWidth(), 800);
    EXPECT_EQ(hooks.GetCurrentRefreshRate(), 0);
    hooks.ApplyPendingRequests();
    EXPECT_EQ(hooks.GetHeight(), 300);

    ReleaseScreenManager();
    EXPECT_EQ(GetScreenManager(), nullptr);
    EXPECT_EQ(InstalledHooks<ScreenManagerHooks>::Get().GetWidth(), 0);
}
} // namespace

/*
 * Owns the process's one screen manager and supplies the defaults a platform's subclass builds on.
 * Resolution and full-screen requests are only stored when made; ApplyPendingRequests, which the
 * frame driver reaches through the installed hooks, carries them out later and clears them. The
 * hooks object keeps a plain reference to the manager, so installing puts the manager in place
 * first and releasing takes the hooks down first.
 */
#include "Runtime/Misc/ScreenManager.h"

#include <memory>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/ScreenManagerHooks.h"

namespace
{
std::unique_ptr<ScreenManager>& ScreenInstance()
{
    static std::unique_ptr<ScreenManager> instance;
    return instance;
}

// The frame driver's view of the installed screen manager.
class ScreenManagerFrameHooks final : public ScreenManagerHooks
{
public:
    explicit ScreenManagerFrameHooks(ScreenManager& screen) : m_Screen(screen) {}
    int GetWidth() override { return m_Screen.GetWidth(); }
    int GetHeight() override { return m_Screen.GetHeight(); }
    void SetCursorInsideWindow(bool inside) override { m_Screen.SetCursorInsideWindow(inside); }
    void SetAllowCursorLock(bool allow) override { m_Screen.SetAllowCursorLock(allow); }
    int GetCurrentRefreshRate() override { return m_Screen.GetCurrentResolution().refreshRate; }
    void ApplyPendingRequests() override { m_Screen.ApplyPendingRequests(); }

private:
    ScreenManager& m_Screen;
};

std::unique_ptr<ScreenManagerFrameHooks>& FrameHooks()
{
    static std::unique_ptr<ScreenManagerFrameHooks> hooks;
    return hooks;
}
} // namespace

void ScreenManager::ApplyPendingRequests()
{
    if (m_RequestedWidth != kNoRequest && m_RequestedHeight != kNoRequest)
    {
        // The result is not looked at: a request the screen refuses is cleared like one it took,
        // and is not tried again.
        SetResolution(m_RequestedWidth, m_RequestedHeight, m_RequestedFullScreen, m_RequestedRefreshRate);
        m_RequestedWidth = kNoRequest;
        m_RequestedHeight = kNoRequest;
    }
    // Comes after the resolution because SetIsFullscreen passes on the current width and height,
    // which the request above may just have changed.
    if (m_RequestedFullscreenSwitch != kNoRequest)
    {
        SetIsFullscreen(m_RequestedFullscreenSwitch != 0);
        m_RequestedFullscreenSwitch = kNoRequest;
    }
}

bool ScreenManager::SetResolution(int, int, bool, int)
{
    return false;
}

Resolution ScreenManager::GetCurrentResolution() const
{
    return Resolution{GetWidth(), GetHeight(), 0};
}

void ScreenManager::SetCursorInsideWindow(bool inside)
{
    m_CursorInsideWindow = inside;
    SetShowCursor(GetShowCursor());
}

void ScreenManager::SetScreenSize(int width, int height)
{
    m_Width = width;
    m_Height = height;
}

void ScreenManager::RequestResolution(int width, int height, bool fullScreen, int refreshRate)
{
    m_RequestedWidth = width;
    m_RequestedHeight = height;
    m_RequestedFullScreen = fullScreen;
    m_RequestedRefreshRate = refreshRate;
}

void ScreenManager::RequestSetFullscreen(bool fullScreen)
{
    m_RequestedFullscreenSwitch = fullScreen ? 1 : 0;
}

void ScreenManager::SetIsFullscreen(bool fullScreen)
{
    if (GetGraphicsCaps().mustStayWindowed)
        fullScreen = false;
    // Nothing is sent to the device when the mode already matches, so a full-screen wish on a
    // screen that must stay windowed ends here.
    if (GetIsFullScreen() != fullScreen)
        SetResolution(GetWidth(), GetHeight(), fullScreen, 0);
}

void ScreenManager::SetAllowCursorLock(bool allow)
{
    m_AllowCursorLock = allow;
    if (!allow)
        SetLockCursor(false);
}

void ScreenManager::ReleaseCursor()
{
    // Shown first, because SetCursorInsideWindow applies the current visibility again.
    SetShowCursor(true);
    SetCursorInsideWindow(false);
    SetLockCursor(false);
    SetAllowCursorLock(false);
}

void ScreenManager::SetAllowedOrientation(int orientationBit, bool enabled)
{
    // orientationBit is a mask, not an index: with 6 allowed, disabling 2 leaves 4.
    InstalledHooks<AppShellHooks>::Get().RequestAutorotationAttempt();
    if (enabled)
        m_AllowedOrientations |= orientationBit;
    else
        m_AllowedOrientations &= ~orientationBit;
}

ScreenManager* GetScreenManager()
{
    return ScreenInstance().get();
}

void InstallScreenManager(ScreenManager* manager)
{
    // Runs even for a null manager, so installing null amounts to a release.
    ReleaseScreenManager();
    ScreenInstance().reset(manager);
    if (manager == nullptr)
        return;
    FrameHooks() = std::make_unique<ScreenManagerFrameHooks>(*manager);
    InstalledHooks<ScreenManagerHooks>::Install(FrameHooks().get());
}

void ReleaseScreenManager()
{
    // The hooks are uninstalled before they are destroyed, and destroyed before the manager they
    // refer to.
    InstalledHooks<ScreenManagerHooks>::Install(nullptr);
    FrameHooks().reset();
    ScreenInstance().reset();
}

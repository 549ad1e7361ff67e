#pragma once

#include <vector>

// A size and refresh rate the screen runs at.
struct Resolution
{
    int width = 0;
    int height = 0;
    // 0 when the screen does not say.
    int refreshRate = 0;
};

// The engine's view of the output screen: size, orientation and the
// orientations the app may rotate to, full-screen and cursor state, and the
// resolution and full-screen requests applied once at the end of each pass.
// The base gives the defaults of a screen that cannot change; the platform's
// subclass replaces the operations that touch the device.
class ScreenManager
{
public:
    static constexpr int kNoRequest = -1;
    // The automatic-rotation orientation; 1 to 4 are the device orientations.
    static constexpr int kAutoRotation = 5;

    virtual ~ScreenManager() = default;

    void ApplyPendingRequests();
    // Returns whether the screen took it.
    virtual bool SetResolution(int width, int height, bool fullScreen, int refreshRate);
    // The sizes the screen can be switched to; none on a fixed screen.
    virtual std::vector<Resolution> GetResolutions() const { return {}; }
    virtual Resolution GetCurrentResolution() const;

    virtual bool GetShowCursor() const { return true; }
    virtual void SetShowCursor(bool) {}
    virtual bool GetLockCursor() const { return false; }
    virtual void SetLockCursor(bool) {}
    // -1: the system's own timeout.
    virtual int GetSleepTimeout() const { return -1; }
    virtual void SetSleepTimeout(int) {}

    bool GetCursorInsideWindow() const { return m_CursorInsideWindow; }
    // Applies the cursor visibility again every time, changed or not.
    void SetCursorInsideWindow(bool inside);
    virtual int GetWidth() const { return m_Width; }
    virtual int GetHeight() const { return m_Height; }
    virtual float GetDPI() const { return 0.0f; }
    bool GetIsFullScreen() const { return m_IsFullScreen; }
    int GetScreenOrientation() const { return m_Orientation; }
    virtual void SetScreenOrientation(int orientation) { m_Orientation = orientation; }
    void SetScreenSize(int width, int height);

    // Both sizes must be given for the request to be applied.
    void RequestResolution(int width, int height, bool fullScreen, int refreshRate);
    void RequestSetFullscreen(bool fullScreen);
    void SetIsFullscreen(bool fullScreen);
    bool GetAllowCursorLock() const { return m_AllowCursorLock; }
    // Disallowing also unlocks the cursor.
    void SetAllowCursorLock(bool allow);
    // At quit: the cursor shown, outside the window, unlocked and not lockable.
    void ReleaseCursor();
    int GetAllowedOrientations() const { return m_AllowedOrientations; }
    void SetAllowedOrientation(int orientationBit, bool enabled);
    // What the engine wants the app to turn to (1 to 4, or kAutoRotation);
    // stored as given, the app decides what to apply after the frame.
    int GetRequestedOrientation() const { return m_RequestedOrientation; }
    void SetRequestedOrientation(int orientation) { m_RequestedOrientation = orientation; }

protected:
    void StoreFullScreen(bool fullScreen) { m_IsFullScreen = fullScreen; }

private:
    int m_RequestedWidth = kNoRequest;
    int m_RequestedHeight = kNoRequest;
    int m_RequestedFullscreenSwitch = kNoRequest;
    int m_RequestedRefreshRate = kNoRequest;
    bool m_RequestedFullScreen = false;
    bool m_AllowCursorLock = true;
    bool m_CursorInsideWindow = false;
    bool m_IsFullScreen = false;
    int m_Width = 0;
    int m_Height = 0;
    int m_AllowedOrientations = 0;
    int m_Orientation = 1;
    int m_RequestedOrientation = 1;
};

// Null before start-up made it and after shutdown released it.
ScreenManager* GetScreenManager();
// Takes ownership of the platform's screen manager, replacing any earlier one,
// and hands the frame driver its part of it.
void InstallScreenManager(ScreenManager* manager);
void ReleaseScreenManager();

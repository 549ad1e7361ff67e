#pragma once

#include "Runtime/Misc/ScreenManager.h"

// The player's screen: a size set by the app's surface and kept in the
// preferences, turned to suit the orientation, at the display's 60 Hz.
class ScreenManagerIPhone final : public ScreenManager
{
public:
    static constexpr int kRefreshRate = 60;

    bool SetResolution(int width, int height, bool fullScreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override;
    int GetSleepTimeout() const override { return m_SleepTimeout; }
    void SetSleepTimeout(int timeout) override { m_SleepTimeout = timeout; }
    // Orientations outside 1..5 are ignored; the size is applied again to suit the new one.
    void SetScreenOrientation(int orientation) override;

private:
    int m_SleepTimeout = -1;
};

// Makes the player's screen manager the engine's one.
void CreateScreenManager();

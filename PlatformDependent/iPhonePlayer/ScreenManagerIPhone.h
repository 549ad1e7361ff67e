#pragma once

#include "Runtime/Misc/ScreenManager.h"

// The player's screen: a size set by the app's surface and kept in the
// preferences, turned to suit the orientation, at the display's 60 Hz, with
// the device's density and the device's sleep setting.
class ScreenManagerIPhone final : public ScreenManager
{
public:
    static constexpr int kRefreshRate = 60;
    // Seconds the screen stays lit without touches, as far as scripts are told.
    static constexpr int kSleepTimeoutSeconds = 15;

    bool SetResolution(int width, int height, bool fullScreen, int refreshRate) override;
    Resolution GetCurrentResolution() const override;
    // kSleepTimeoutSeconds while the screen may darken, -1 while it never does.
    int GetSleepTimeout() const override;
    // -1 keeps the screen lit; any other value lets it darken.
    void SetSleepTimeout(int timeout) override;
    float GetDPI() const override;
    // The orientation already applied and values outside 1..5 are ignored;
    // another one is applied with the size turned to suit it.
    void SetScreenOrientation(int orientation) override;
};

// Makes the player's screen manager the engine's one.
void ConstructScreenManagerIPhone();

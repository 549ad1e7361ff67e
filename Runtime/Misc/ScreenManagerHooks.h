#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// The screen manager's part in a pass: the cursor test, the refresh rate the
// frame pacing divides, and the resolution requests applied at the end.
class ScreenManagerHooks
{
public:
    virtual ~ScreenManagerHooks() = default;
    virtual int GetWidth() { return 0; }
    virtual int GetHeight() { return 0; }
    virtual void SetCursorInsideWindow(bool) {}
    virtual void SetAllowCursorLock(bool) {}
    // Of the current resolution; below 1 when the screen does not say.
    virtual int GetCurrentRefreshRate() { return 0; }
    virtual void ApplyPendingRequests() {}
};

#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// What a pass asks of the graphics device around drawing.
class GfxDeviceHooks
{
public:
    virtual ~GfxDeviceHooks() = default;
    // Shows the picture drawn by the last pass.
    virtual void PresentFrame() {}
    virtual void ResetFrameStats() {}
    virtual void BeginFrame() {}
    virtual void EndFrame() {}
    // False while the device is lost: nothing can be drawn.
    virtual bool IsValidState() { return true; }
    // Tries to get a lost device back.
    virtual void HandleInvalidState() {}
    // Whether the device can draw in linear (sRGB) colour space.
    virtual bool HasSRGBReadWrite() { return false; }
};

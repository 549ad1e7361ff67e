#pragma once

#include "Runtime/Misc/InstalledHooks.h"

// The scene and its cameras: culling data before the pass, drawing in it.
class CameraHooks
{
public:
    virtual ~CameraHooks() = default;
    virtual void UpdateDirtyRenderers() {}
    virtual void RenderFirstCameraList() {}
    virtual void RenderCameras() {}
    // Releases what the scene held for this pass only.
    virtual void EndPass() {}
    // The size in pixels of the current camera's screen rectangle; false without a current camera.
    virtual bool GetCurrentCameraPixelSize(float&, float&) { return false; }
    // The render manager's window rectangle, which cameras' viewports are relative to.
    virtual void SetWindowRect(int, int, int, int) {}
};

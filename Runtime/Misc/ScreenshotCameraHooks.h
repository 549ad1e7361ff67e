#pragma once

#include <vector>

#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/ScreenManagerHooks.h"

// What a supersampled screenshot asks of the render manager and its cameras,
// which come with the scene: the window rectangle, the camera list, each
// camera's projection and viewport, and drawing the frame again. Cameras are
// named by instance ID; one that no longer exists answers false. Until
// cameras are installed the window is the whole screen and there are none.
class ScreenshotCameraHooks
{
public:
    virtual ~ScreenshotCameraHooks() = default;
    // x, y, width, height in pixels.
    virtual void GetWindowRect(int rect[4])
    {
        ScreenManagerHooks& screen = InstalledHooks<ScreenManagerHooks>::Get();
        rect[0] = rect[1] = 0;
        rect[2] = screen.GetWidth();
        rect[3] = screen.GetHeight();
    }
    virtual void GetCameraIDs(std::vector<int>&) {}
    virtual bool GetNormalizedViewportRect(int, float[4]) { return false; }
    virtual void SetNormalizedViewportRect(int, const float[4]) {}
    // Back to the projection the camera computes from its own settings.
    virtual bool ResetProjection(int) { return false; }
    virtual bool GetPixelSize(int, float&, float&) { return false; }
    virtual bool IsOrthographic(int) { return false; }
    virtual void GetProjectionMatrix(int, float[16]) {}
    virtual void SetProjectionMatrix(int, const float[16]) {}
    // Every camera, then the immediate-mode GUI.
    virtual void RenderFrame() {}
};

/*
 * Lets screenshot capture read and change cameras by instance ID, and draw a frame on demand. The
 * methods that take an ID look the camera up afresh through FindCamera, so nothing here holds a
 * camera pointer between calls and a camera that has gone is met as null. The window rectangle and
 * the ID lists come from the render manager, which may also be null. The single hook object has no
 * state of its own; installing it hands its address to the hook registry.
 */
#include "Runtime/Camera/CameraScreenshotHooks.h"

#include <cstring>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Misc/GUIHooks.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/ScreenshotCameraHooks.h"

namespace
{
// Null when the ID resolves to no camera, so callers test the result before using it.
Camera* FindCamera(int instanceID)
{
    PPtr<Camera> reference;
    reference.SetInstanceID(instanceID);
    return reference.Resolve();
}

class CameraScreenshotHooks final : public ScreenshotCameraHooks
{
public:
    void GetWindowRect(int rect[4]) override
    {
        const RenderManager* manager = GetRenderManagerPtr();
        if (manager == nullptr)
        {
            // With no render manager the base class's answer stands in.
            ScreenshotCameraHooks::GetWindowRect(rect);
            return;
        }
        // Uses the same rounding as device viewports, but without the flip for the screen.
        SnapRectToViewport(manager->GetCaptureRect(), rect);
    }
    void GetCameraIDs(std::vector<int>& outIDs) override
    {
        const RenderManager* manager = GetRenderManagerPtr();
        if (manager == nullptr)
            return;
        // IDs are appended, on-screen cameras first; whatever outIDs held before the call stays.
        for (const Camera* camera : manager->GetOnscreenCameras())
            outIDs.push_back(camera->GetInstanceID());
        for (const Camera* camera : manager->GetOffscreenCameras())
            outIDs.push_back(camera->GetInstanceID());
    }
    bool GetNormalizedViewportRect(int id, float outRect[4]) override
    {
        const Camera* camera = FindCamera(id);
        if (camera == nullptr)
            return false;
        const Rectf& rect = camera->GetNormalizedViewportRect();
        outRect[0] = rect.x;
        outRect[1] = rect.y;
        outRect[2] = rect.width;
        outRect[3] = rect.height;
        return true;
    }
    void SetNormalizedViewportRect(int id, const float rect[4]) override
    {
        if (Camera* camera = FindCamera(id))
            camera->SetNormalizedViewportRect(Rectf(rect[0], rect[1], rect[2], rect[3]));
    }
    bool ResetProjection(int id) override
    {
        Camera* camera = FindCamera(id);
        if (camera == nullptr)
            return false;
        camera->ResetProjectionMatrix();
        return true;
    }
    bool GetPixelSize(int id, float& outWidth, float& outHeight) override
    {
        const Camera* camera = FindCamera(id);
        if (camera == nullptr)
            return false;
        // These are the viewport's float sizes, not rounded to whole pixels. Both outputs keep
        // their old values when the method returns false.
        const Rectf pixels = camera->GetScreenViewportRect();
        outWidth = pixels.width;
        outHeight = pixels.height;
        return true;
    }
    bool IsOrthographic(int id) override
    {
        const Camera* camera = FindCamera(id);
        // False stands for a perspective camera and for an ID without a camera alike.
        return camera != nullptr && camera->GetOrthographic();
    }
    void GetProjectionMatrix(int id, float outMatrix[16]) override
    {
        // Without a camera outMatrix is left as it was, and no result tells the caller so.
        if (Camera* camera = FindCamera(id))
            std::memcpy(outMatrix, camera->GetProjectionMatrix().GetPtr(), sizeof(float) * 16);
    }
    void SetProjectionMatrix(int id, const float matrix[16]) override
    {
        Camera* camera = FindCamera(id);
        if (camera == nullptr)
            return;
        Matrix4x4f projection;
        std::memcpy(projection.GetPtr(), matrix, sizeof(float) * 16);
        camera->SetProjectionMatrix(projection);
    }
    void RenderFrame() override
    {
        if (RenderManager* manager = GetRenderManagerPtr())
        {
            // Texture cameras go first, so the on-screen cameras can show what was rendered into
            // those textures in this same frame.
            manager->RenderTextureCameras();
            manager->RenderCameras();
        }
        // The GUI repaint comes last, to draw over the cameras, and runs even without a render
        // manager.
        InstalledHooks<GUIHooks>::Get().DispatchRepaint();
    }
};

// Lives as long as the program, because the registry is given its address.
CameraScreenshotHooks gCameraScreenshotHooks;
} // namespace

void InstallCameraScreenshotHooks()
{
    InstalledHooks<ScreenshotCameraHooks>::Install(&gCameraScreenshotHooks);
}

void UninstallCameraScreenshotHooks()
{
    InstalledHooks<ScreenshotCameraHooks>::Install(nullptr);
}

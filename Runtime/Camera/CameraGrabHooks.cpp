/*
 * Tells grab passes about the camera being rendered. On request, the render manager's current
 * camera supplies its viewport in whole pixels, its projection and its HDR state, and the target
 * size comes from the active render texture or else from the camera. One stateless static object
 * gives the answers; installing puts it in the hook slot and uninstalling puts null there.
 */
#include "Runtime/Camera/CameraGrabHooks.h"

#include "External/glazier/Library/GrabPass.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Geometry/Rect.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/InstalledHooks.h"

namespace
{
class CameraGrabHooks final : public Glazier::GrabCameraHooks
{
public:
    bool GetCurrentCamera(Glazier::GrabCamera& out) override
    {
        const RenderManager* manager = GetRenderManagerPtr();
        Camera* camera = manager != nullptr ? manager->GetCurrentCamera() : nullptr;
        // With no render manager or no current camera, out is left untouched, so callers must
        // check the result before reading it.
        if (camera == nullptr)
            return false;
        const Rectf pixels = camera->GetTargetPixelRect();
        if (const RenderTexture* active = RenderTexture::GetActive())
        {
            out.targetWidth = static_cast<float>(active->GetWidth());
            out.targetHeight = static_cast<float>(active->GetHeight());
        }
        else
        {
            const Rectf screen = camera->GetScreenViewportRect();
            out.targetWidth = screen.width;
            out.targetHeight = screen.height;
        }
        int viewport[4];
        SnapRectToViewport(pixels, viewport);
        out.viewportX = viewport[0];
        out.viewportY = viewport[1];
        out.viewportWidth = viewport[2];
        out.viewportHeight = viewport[3];
        out.hdr = camera->GetHDR() && camera->IsHDRActive();
        out.projection = camera->GetProjectionMatrix();
        return true;
    }
};

CameraGrabHooks gCameraGrabHooks;
} // namespace

void InstallCameraGrabHooks()
{
    InstalledHooks<Glazier::GrabCameraHooks>::Install(&gCameraGrabHooks);
}

void UninstallCameraGrabHooks()
{
    InstalledHooks<Glazier::GrabCameraHooks>::Install(nullptr);
}

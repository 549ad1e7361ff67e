/*
 * Copies the viewport, target, matrices and current camera into a plain struct and later puts them
 * back, so that a save and a restore can bracket another camera's render.
 */
#include "Runtime/Camera/SavedRenderState.h"

#include <cstring>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/RenderTexture.h"

namespace
{
void CopyMatrix(const float* from, Matrix4x4f& to)
{
    // A real copy is needed: the device's own matrices change while the other camera renders.
    std::memcpy(to.GetPtr(), from, sizeof(float) * 16);
}
} // namespace

void SaveRenderState(SavedRenderState& outState)
{
    GfxDevice& device = GetGfxDevice();
    device.GetViewport(outState.viewport);
    outState.activeRenderTexture = RenderTexture::GetActive();
    const Camera* current = GetRenderManager().GetCurrentCamera();
    // The ID, with 0 for no camera, outlives the object: a camera destroyed before the restore
    // resolves to null instead of leaving a dangling pointer.
    outState.currentCameraID = current != nullptr ? current->GetInstanceID() : 0;
    CopyMatrix(device.GetWorldMatrix(), outState.worldMatrix);
    CopyMatrix(device.GetViewMatrix(), outState.viewMatrix);
    CopyMatrix(device.GetProjectionMatrix(), outState.projectionMatrix);
}

void RestoreRenderState(const SavedRenderState& state)
{
    PPtr<Camera> saved;
    saved.SetInstanceID(state.currentCameraID);
    Camera* camera = saved.Resolve();
    GetRenderManager().SetCurrentCamera(camera);
    if (camera != nullptr)
        camera->PrepareRenderState(0);
    // Set after the camera's own preparation, so the saved values win over whatever that set.
    RenderTexture::SetActive(state.activeRenderTexture, -1);
    GfxDevice& device = GetGfxDevice();
    device.SetViewport(state.viewport[0], state.viewport[1], state.viewport[2], state.viewport[3]);
    // The view matrix resets the world matrix, so it goes first.
    device.SetViewMatrix(state.viewMatrix.GetPtr());
    device.SetWorldMatrix(state.worldMatrix.GetPtr());
    device.SetProjectionMatrix(state.projectionMatrix.GetPtr());
}

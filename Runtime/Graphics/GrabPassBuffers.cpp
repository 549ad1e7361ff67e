/*
 * Serves the screen copies of grab passes: a buffer is taken from the temporary render-texture
 * pool, filled from the camera's viewport and given back. Without a pool the request returns null
 * and the release does nothing.
 */
#include "Runtime/Graphics/GrabPassBuffers.h"

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"

Texture* RenderTextureGrabBuffers::GetTempBuffer(int width, int height, int colorFormat)
{
    RenderBufferManager* pool = GetRenderBufferManager();
    if (pool == nullptr)
        return nullptr;
    return pool->GetTempBuffer(width, height, kDepthFormat24, colorFormat, false, false,
                               RenderBufferManager::kReadWriteDefault);
}

void RenderTextureGrabBuffers::ReleaseTempBuffer(Texture* texture)
{
    if (RenderBufferManager* pool = GetRenderBufferManager())
        pool->ReleaseTempBuffer(DynamicCast<RenderTexture>(texture));
}

void RenderTextureGrabBuffers::GrabScreen(Texture& texture, const Glazier::GrabCamera& camera)
{
    // Textures of another kind are left untouched.
    if (RenderTexture* target = DynamicCast<RenderTexture>(&texture))
        target->GrabPixels(camera.viewportX, camera.viewportY, camera.viewportWidth, camera.viewportHeight);
}

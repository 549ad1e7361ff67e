#pragma once

#include "Runtime/GfxDevice/GLTextureUpload.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"

// Texture uploads, read-back and render surfaces (on one framebuffer object)
// of the ES 2.0 device.
class TexturesGLES20 : public GLES20TextureHooks
{
public:
    void UploadTexture2D(int textureID, int dimension, const std::uint8_t* data, int dataSize, int width, int height,
                         int format, int mipCount, bool newTexture, int skipMipLevels, int lightmapFormat,
                         int colorSpace) override;
    void UploadTextureSubData2D(int textureID, const std::uint8_t* data, int dataSize, int mipLevel, int x, int y,
                                int width, int height, int format, int colorSpace) override;
    void UploadTextureCube(int textureID, const std::uint8_t* data, int dataSize, int faceDataSize, int size,
                           int format, int mipCount, bool newTexture, int colorSpace) override;
    bool ReadbackImage(ImageBuffer& image, int left, int bottom, int width, int height, int destX,
                       int destY) override;

    RenderSurface* CreateRenderColorSurface(int textureID, int width, int height, int format,
                                            std::uint32_t createFlags) override;
    RenderSurface* CreateRenderDepthSurface(int textureID, int width, int height, int depthFormat,
                                            std::uint32_t createFlags) override;
    void DestroyRenderSurface(RenderSurface*& surface) override;
    bool SetRenderTargets(int count, RenderSurface** colors, RenderSurface* depth, int face) override;
    RenderSurface* GetActiveRenderColorSurface() override;
    RenderSurface* GetActiveRenderDepthSurface() override;
    bool GrabIntoRenderTexture(RenderSurface* color, RenderSurface* depth, int x, int y, int width,
                               int height) override;
    int GetDefaultRenderTextureFormat() override;
    bool IsActiveColorSurfaceDepth() override;
    // The shell owns the main surface and so knows whether it is multisampled.
    bool IsRenderTextureMsaaResolveNeeded() override;
};

// The render-texture format of the main target, from its render buffer or its channel bits.
int GetMainRenderTargetFormat();

// The device's texture hooks, installed when the device is made; a new
// context starts on its main target with no render-texture framebuffer.
void InstallTexturesGLES20();
void ResetRenderTargetState();

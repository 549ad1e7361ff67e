#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

class GfxDevice;
class ImageBuffer;

// Texture uploads, render surfaces on the OES framebuffer extension,
// read-back and grabs of the ES 1.1 device. Textures are bound through the
// device (unit 0) so its binding cache stays true.
void UploadTexture2DGLES(GfxDevice& device, int textureID, int dimension, const std::uint8_t* data, int dataSize,
                         int width, int height, int format, int mipCount, int skipMipLevels);
void UploadTextureSubData2DGLES(GfxDevice& device, int textureID, const std::uint8_t* data, int dataSize,
                                int mipLevel, int x, int y, int width, int height, int format);

RenderSurface* CreateRenderColorSurfaceGLES(GfxDevice& device, int textureID, int width, int height, int format,
                                            std::uint32_t createFlags);
RenderSurface* CreateRenderDepthSurfaceGLES(GfxDevice& device, int textureID, int width, int height,
                                            int depthFormat);
// Deletes the surface's texture through the device; an active surface sends
// rendering back to the main target first.
void DestroyRenderSurfaceGLES(GfxDevice& device, RenderSurface*& surface);
// True when the targets changed (and a change was counted).
bool SwitchRenderTargetsGLES(GfxDevice& device, RenderSurface* color, RenderSurface* depth, int face);
RenderSurface* GetActiveColorSurfaceGLES();
RenderSurface* GetActiveDepthSurfaceGLES();
// The render-texture format of what is drawn into now.
int GetCurrentColorFormatGLES();
// False while the target is a depth render texture.
bool CanWriteColorGLES();
// Whether the main framebuffer is bound (or not yet known).
bool IsMainFramebufferBoundGLES();

bool ReadbackImageGLES(ImageBuffer& image, int left, int bottom, int width, int height, int destX, int destY);
bool GrabIntoRenderTextureGLES(GfxDevice& device, RenderSurface* color, int x, int y, int width, int height);

// A new context: on its main target, no off-screen framebuffer yet.
void ResetRenderTargetsGLES();

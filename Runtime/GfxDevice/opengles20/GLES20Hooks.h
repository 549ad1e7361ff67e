#pragma once

#include <cstdint>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GpuProgram.h"

class ImageBuffer;

// Texture and render-surface work of the ES 2.0 device that lives with the
// texture code; until it installs itself these do nothing and make nothing.
class GLES20TextureHooks
{
public:
    virtual ~GLES20TextureHooks() = default;
    virtual void UploadTexture2D(int, int, const std::uint8_t*, int, int, int, int, int, bool, int, int, int) {}
    virtual void UploadTextureSubData2D(int, const std::uint8_t*, int, int, int, int, int, int, int, int) {}
    virtual void UploadTextureCube(int, const std::uint8_t*, int, int, int, int, int, bool, int) {}
    virtual RenderSurface* CreateRenderColorSurface(int, int, int, int, std::uint32_t) { return nullptr; }
    virtual RenderSurface* CreateRenderDepthSurface(int, int, int, int, std::uint32_t) { return nullptr; }
    virtual void DestroyRenderSurface(RenderSurface*&) {}
    // True when the bound framebuffer changed.
    virtual bool SetRenderTargets(int, RenderSurface**, RenderSurface*, int) { return false; }
    virtual RenderSurface* GetActiveRenderColorSurface() { return nullptr; }
    virtual RenderSurface* GetActiveRenderDepthSurface() { return nullptr; }
    virtual bool ReadbackImage(ImageBuffer&, int, int, int, int, int, int) { return false; }
    virtual bool GrabIntoRenderTexture(RenderSurface*, RenderSurface*, int, int, int, int) { return false; }
    // The format render textures get by default; -1 for "the main buffer's".
    virtual int GetDefaultRenderTextureFormat() { return kRTFormatARGB32; }
    // Whether the active colour surface holds depth, which masks colour writes.
    virtual bool IsActiveColorSurfaceDepth() { return false; }
    // Whether the device's render-texture framebuffer needs a multisample resolve.
    virtual bool IsRenderTextureMsaaResolveNeeded() { return false; }
};

// The programs generated for passes without a GPU program, which live with
// the fixed-function emulation.
class GLES20FixedFunctionHooks
{
public:
    virtual ~GLES20FixedFunctionHooks() = default;
    // Finds or builds the program for the current fixed-function state, makes
    // it current and sends its values; its parameters (whose state-matrix
    // bindings the device fills), or null when none could be made.
    virtual const GpuProgramParameters* ApplyFixedFunctionProgram() { return nullptr; }
    virtual void DeleteCachedPrograms() {}
};

// The platform layer's present of the main surface.
class GLES20PresentHooks
{
public:
    virtual ~GLES20PresentHooks() = default;
    virtual void PresentFrame() {}
};

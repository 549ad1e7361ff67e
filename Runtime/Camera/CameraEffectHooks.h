#pragma once

class Camera;
class RenderLoop;
class RenderTexture;

// What a camera's render asks of the camera-side effects, which come after
// it: shader constants, the depth textures of its depth-texture mode, and the
// image filters its render loop keeps. Until they are installed no constant is
// set, no depth texture is made and a camera has no image filters.
class CameraEffectHooks
{
public:
    virtual ~CameraEffectHooks() = default;
    virtual void LoadShaderConstants(Camera&) {}
    virtual void RenderDepthTextures(Camera&) {}
    // The depth textures go back to the temporary pool.
    virtual void ReleaseDepthTargets(Camera&) {}

    virtual bool HasImageFilters(RenderLoop*) { return false; }
    virtual void PrepareImageFilters(RenderLoop*, bool /*wantsFilterTexture*/, bool /*hdr*/) {}
    // Where the scene is drawn for the filters to read; null without filters.
    virtual RenderTexture* GetImageFilterSceneTexture(RenderLoop*) { return nullptr; }
    virtual void RenderImageFilters(RenderLoop*, RenderTexture* /*target*/, bool /*opaqueOnly*/) {}
};

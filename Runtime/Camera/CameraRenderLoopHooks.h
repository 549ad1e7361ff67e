#pragma once

#include <string>

#include "Runtime/Camera/Culler.h"

class Camera;
class ImageFilters;
class RenderLoop;
class Shader;

// What a camera asks of the render loops, which come after it: each camera
// owns one loop, made with it and deleted with it, that draws its visible
// list. Until they are installed a camera has no loop and draws nothing of
// its scene beyond its clear.
class CameraRenderLoopHooks
{
public:
    virtual ~CameraRenderLoopHooks() = default;
    virtual RenderLoop* CreateRenderLoop(Camera&) { return nullptr; }
    virtual void DeleteRenderLoop(RenderLoop*) {}
    // renderingPath: 0 vertex-lit, 1 forward. The loop draws the skybox after
    // the opaque queues.
    virtual void DoRenderLoop(RenderLoop*, int /*renderingPath*/, VisibleNodes&) {}
    virtual void RenderSceneShaderReplacement(VisibleNodes&, Shader*, const std::string& /*tag*/) {}
    // The loop's temporary render textures go back to the pool.
    virtual void ReleaseTempBuffers(RenderLoop*) {}
    // The loop's image filter chains.
    virtual ImageFilters* GetImageFilters(RenderLoop*) { return nullptr; }
};

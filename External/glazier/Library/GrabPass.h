#pragma once

#include "Runtime/Geometry/Matrix4x4.h"

class Texture;

namespace Glazier
{
// What a grab pass needs of the camera being rendered.
struct GrabCamera
{
    // The active render texture's size, else the camera's screen viewport.
    float targetWidth = 0.0f;
    float targetHeight = 0.0f;
    // The camera's pixel viewport in the current target.
    int viewportX = 0;
    int viewportY = 0;
    int viewportWidth = 0;
    int viewportHeight = 0;
    bool hdr = false;
    Matrix4x4f projection;
};

// The camera being rendered; the camera subsystem installs it.
class GrabCameraHooks
{
public:
    virtual ~GrabCameraHooks() = default;
    // False while no camera renders.
    virtual bool GetCurrentCamera(GrabCamera&) { return false; }
};

// The pool of temporary render textures and the screen copy; the render-
// texture pool installs them.
class GrabBufferHooks
{
public:
    virtual ~GrabBufferHooks() = default;
    // A pooled render texture with a 24-bit depth buffer (colour format as
    // given); null when none can be had.
    virtual Texture* GetTempBuffer(int, int, int) { return nullptr; }
    virtual void ReleaseTempBuffer(Texture*) {}
    // Copies the camera's pixel viewport from the current target into texture.
    virtual void GrabScreen(Texture&, const GrabCamera&) {}
};

// Copies the screen into the grab texture named nameId (-1: "_GrabTexture")
// and publishes it in the global properties. A named texture grabs once
// until the grab textures are released.
void ApplyGrabPass(int nameId);
// After each camera: every grab texture goes back to the pool.
void ReleaseGrabTextures();
// At shutdown, when the pool is gone: the textures are simply forgotten.
void ForgetGrabTextures();
} // namespace Glazier

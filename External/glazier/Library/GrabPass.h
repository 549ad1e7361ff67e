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
    bool hdr = false;
    Matrix4x4f projection;
};

// The render loop's camera and the pool of temporary render textures, as
// grab passes use them; the render-texture subsystem installs them.
class GrabPassHooks
{
public:
    virtual ~GrabPassHooks() = default;
    // False while no camera renders.
    virtual bool GetCurrentCamera(GrabCamera&) { return false; }
    // A pooled render texture (depth argument 2); null when none can be had.
    virtual Texture* GetTempBuffer(int, int, int) { return nullptr; }
    virtual void ReleaseTempBuffer(Texture*) {}
    // Copies the camera's pixel viewport from the current target into texture.
    virtual void GrabScreen(Texture&) {}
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

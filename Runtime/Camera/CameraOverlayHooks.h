#pragma once

class Camera;

// What a camera draws over its scene with the components that come after it:
// the flare manager's flares (for a camera with an enabled FlareLayer). Until
// they are installed nothing is drawn.
class CameraOverlayHooks
{
public:
    virtual ~CameraOverlayHooks() = default;
    virtual void RenderFlares(Camera&) {}
};

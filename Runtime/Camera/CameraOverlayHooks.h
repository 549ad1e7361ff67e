#pragma once

class Behaviour;
class Camera;

// What a camera draws over its scene with the components that come after it:
// the flare manager's flares (for a camera with an enabled FlareLayer) and
// its enabled GUILayer. Until they are installed nothing is drawn.
class CameraOverlayHooks
{
public:
    virtual ~CameraOverlayHooks() = default;
    virtual void RenderFlares(Camera&) {}
    virtual void RenderGUILayer(Behaviour& /*guiLayer*/, Camera&) {}
};

#pragma once

class Behaviour;
class Camera;

// What a camera draws over its scene with its enabled GUILayer. Until it is
// installed nothing is drawn.
class CameraOverlayHooks
{
public:
    virtual ~CameraOverlayHooks() = default;
    virtual void RenderGUILayer(Behaviour& /*guiLayer*/, Camera&) {}
};

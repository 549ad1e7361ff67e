#pragma once

class Behaviour;
class Camera;
class Material;

// What a camera asks of the skybox component, which comes after it: the
// material of an enabled Skybox on the camera's game object, and drawing a
// skybox material for the camera. Until it is installed no skybox has a
// material and nothing is drawn.
class CameraSkyboxHooks
{
public:
    virtual ~CameraSkyboxHooks() = default;
    virtual Material* GetSkyboxMaterial(Behaviour& /*skybox*/) { return nullptr; }
    virtual void RenderSkybox(Material&, Camera&) {}
};

// The scene-wide skybox material of the render settings, which come after
// the camera; none until they are installed.
class CameraRenderSettingsHooks
{
public:
    virtual ~CameraRenderSettingsHooks() = default;
    virtual Material* GetSkyboxMaterial() { return nullptr; }
};

#pragma once

#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Misc/EngineLifecycleHooks.h"

// The shader steps of engine start-up and shutdown: the shared shader state,
// the default shader and their release.
class ShaderLifecycleHooks : public EngineLifecycleHooks
{
public:
    void InitializeGlazierGlobals() override;
    void CreateDefaultShader() override;
    void CleanupShaders() override;
};

// Shaders are parsed again once a lost graphics context is back.
class ShaderReloadHooks : public GraphicsResourceReloadHooks
{
public:
    void ReloadAllShaders() override;
};

#pragma once

#include <cstdint>

#include "Runtime/Misc/InstalledHooks.h"

class GfxDevice;

// The platform layer makes the window, the GL context and the device that
// fits the context. Until it installs itself there is no device.
class PlatformGfxDeviceHooks
{
public:
    virtual ~PlatformGfxDeviceHooks() = default;
    // The new device, owned by the caller; null when none could be made.
    virtual GfxDevice* CreatePlatformGfxDevice() { return nullptr; }
};

// Reloads of resources that live with other subsystems, after the graphics
// context was lost.
class GraphicsResourceReloadHooks
{
public:
    virtual ~GraphicsResourceReloadHooks() = default;
    virtual void ReleaseAllRenderTextures() {}
};

enum GraphicsResourceFlags : std::uint32_t
{
    kReleaseRenderTextures = 1,
    kReloadShaders = 2,
    kReloadTextures = 4,
    kReleaseAllGraphicsResources = 7
};

// Graphics start-up: has the platform make the device, installs it (and the
// player loop's device hooks) and records the effective colour space. False
// when no device was made.
bool InitializeGfxDevice();
// Engine shutdown: removes and deletes the device.
void DestroyGfxDevice();
// Textures, then shaders, then render textures, as flags ask.
void ReleaseGraphicsResources(std::uint32_t flags);
// What every device's context-loss reload does: buffers re-create their
// objects, every resource is reloaded, then the state is sent again.
void ReloadDeviceResources(GfxDevice& device);

/*
 * Creates, installs and destroys the graphics device, and reloads graphics resources on request.
 * The device is owned here, while other code reaches it through a plain pointer and the player
 * loop through hooks, so both are set after creation and cleared before deletion.
 */
#include "Runtime/GfxDevice/GfxDeviceSetup.h"

#include <memory>

#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceBatching.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Shaders/Shader.h"

namespace
{
// The player loop reaches the device through its hooks.
class DeviceFrameHooks final : public GfxDeviceHooks
{
public:
    void PresentFrame() override
    {
        if (IsGfxDevice())
            GetGfxDevice().PresentFrame();
    }
    void ResetFrameStats() override
    {
        if (IsGfxDevice())
            GetGfxDevice().ResetFrameStats();
    }
    void BeginFrame() override
    {
        if (IsGfxDevice())
            GetGfxDevice().BeginFrame(0);
    }
    void EndFrame() override
    {
        if (IsGfxDevice())
            GetGfxDevice().EndFrame();
    }
    // With no device the state counts as valid, since HandleInvalidState would have nothing to act
    // on.
    bool IsValidState() override { return !IsGfxDevice() || GetGfxDevice().IsValidState(); }
    void HandleInvalidState() override
    {
        if (IsGfxDevice())
            GetGfxDevice().HandleInvalidState();
    }
    bool HasSRGBReadWrite() override { return GetGraphicsCaps().hasSRGBReadWrite; }
};

DeviceFrameHooks gDeviceFrameHooks;
std::unique_ptr<GfxDevice> gOwnedDevice;
} // namespace

bool InitializeGfxDevice()
{
    // The new device is made before the old one goes, so a failed creation leaves the current
    // device installed.
    std::unique_ptr<GfxDevice> device(InstalledHooks<PlatformGfxDeviceHooks>::Get().CreatePlatformGfxDevice());
    if (device == nullptr)
        return false;
    // Must precede the installs below, because it clears the same pointer and hooks.
    DestroyGfxDevice();
    gOwnedDevice = std::move(device);
    SetGfxDevice(gOwnedDevice.get());
    InstalledHooks<GfxDeviceHooks>::Install(&gDeviceFrameHooks);
    SetActiveColorSpace(GetPlayerSettingsAccess().GetEffectiveColorSpace());
    return true;
}

void DestroyGfxDevice()
{
    // A second call, or one before start-up, does nothing.
    if (gOwnedDevice == nullptr)
        return;
    InstalledHooks<GfxDeviceHooks>::Install(nullptr);
    SetGfxDevice(nullptr);
    gOwnedDevice.reset();
    CleanupGfxDeviceBatching();
}

void ReleaseGraphicsResources(std::uint32_t flags)
{
    GraphicsResourceReloadHooks& reload = InstalledHooks<GraphicsResourceReloadHooks>::Get();
    // Flags combine: 5 reloads textures and releases render textures but skips shaders.
    if ((flags & kReloadTextures) != 0)
        Texture::ReloadAll();
    if ((flags & kReloadShaders) != 0)
        Shader::ReloadAll();
    if ((flags & kReleaseRenderTextures) != 0)
        reload.ReleaseAllRenderTextures();
}

void ReloadDeviceResources(GfxDevice& device)
{
    device.RecreateAllVBOs();
    ReleaseGraphicsResources(kReleaseAllGraphicsResources);
    device.InvalidateState();
}

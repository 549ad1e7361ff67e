#include "Runtime/ExportGenerated/iPhonePlayer-armv7/BaseClassSystemInfo.h"

#include <string>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InputBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Utilities/PlatformUtility.h"

// The internal calls of MirunEngine.SystemInfo: what the device, its
// processors and its graphics hardware offer, read from the host and from the
// capabilities the graphics device recorded at start-up.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace SystemInfoBindings
{
// This player runs on handheld devices only.
constexpr int kHandheldDeviceType = 1;
// No figure is known for any device.
constexpr int kUnknownPixelFillrate = -1;

DeviceHooks& Device()
{
    return InstalledHooks<DeviceHooks>::Get();
}

// The host's text of the device, its system ("name version") or its owner's
// name for it.
template <std::string (DeviceHooks::*Query)()>
MonoString* GetDeviceText()
{
    return StdStringToManaged((Device().*Query)());
}

MonoString* GetProcessorType()
{
    return NewManagedString("ARMv7");
}

int GetProcessorCount()
{
    return ::GetProcessorCount();
}

int GetSystemMemorySize()
{
    return GetPhysicalMemoryMB();
}

int GetGraphicsMemorySize()
{
    return GetGraphicsCaps().videoMemoryMB;
}

template <std::string DeviceCaps::*Text>
MonoString* GetCapsText()
{
    return StdStringToManaged(GetGraphicsCaps().*Text);
}

template <int DeviceCaps::*Value>
int GetCapsValue()
{
    return GetGraphicsCaps().*Value;
}

int GetPixelFillrate()
{
    return kUnknownPixelFillrate;
}

MonoBoolean SupportsVertexPrograms()
{
    return GetGraphicsCaps().hasVertexPrograms;
}

MonoBoolean SupportsRenderTextures()
{
    return RenderTexture::IsEnabled();
}

MonoBoolean SupportsImageEffects()
{
    return RenderTexture::IsEnabled() && GetGraphicsCaps().npotSupport > 0;
}

// Format numbers outside the device's table are not supported.
MonoBoolean SupportsRenderTextureFormat(int format)
{
    return RenderTexture::IsEnabled() && format >= 0 && format < kRTFormatCount &&
           GetGraphicsCaps().supportsRenderTextureFormat[format];
}

// Shadow maps are depth render textures drawn with programs.
MonoBoolean SupportsShadows()
{
    const DeviceCaps& caps = GetGraphicsCaps();
    return RenderTexture::IsEnabled() && caps.supportsShadows &&
           caps.supportsRenderTextureFormat[kRTFormatDepth];
}

int GetSupportedRenderTargetCount()
{
    return RenderTexture::IsEnabled() ? GetGraphicsCaps().maxMRTs : 0;
}

MonoBoolean AlwaysSupported()
{
    return true;
}

MonoBoolean SupportsGyroscope()
{
    return DeviceInput().IsGyroAvailable();
}

int GetDeviceType()
{
    return kHandheldDeviceType;
}

#define SYSTEM_INFO_CALL(name, ...) RegisterBinding<"MirunEngine.SystemInfo::" #name, __VA_ARGS__>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    SYSTEM_INFO_CALL(get_operatingSystem, &GetDeviceText<&DeviceHooks::GetOperatingSystem>),
    SYSTEM_INFO_CALL(get_processorType, &GetProcessorType),
    SYSTEM_INFO_CALL(get_processorCount, &GetProcessorCount),
    SYSTEM_INFO_CALL(get_systemMemorySize, &GetSystemMemorySize),
    SYSTEM_INFO_CALL(get_graphicsMemorySize, &GetGraphicsMemorySize),
    SYSTEM_INFO_CALL(get_graphicsDeviceName, &GetCapsText<&DeviceCaps::rendererString>),
    SYSTEM_INFO_CALL(get_graphicsDeviceVendor, &GetCapsText<&DeviceCaps::vendorString>),
    SYSTEM_INFO_CALL(get_graphicsDeviceID, &GetCapsValue<&DeviceCaps::rendererID>),
    SYSTEM_INFO_CALL(get_graphicsDeviceVendorID, &GetCapsValue<&DeviceCaps::vendorID>),
    SYSTEM_INFO_CALL(get_graphicsDeviceVersion, &GetCapsText<&DeviceCaps::versionString>),
    SYSTEM_INFO_CALL(get_graphicsShaderLevel, &GetCapsValue<&DeviceCaps::shaderCaps>),
    SYSTEM_INFO_CALL(get_graphicsPixelFillrate, &GetPixelFillrate),
    SYSTEM_INFO_CALL(get_supportsShadows, &SupportsShadows),
    SYSTEM_INFO_CALL(get_supportsRenderTextures, &SupportsRenderTextures),
    SYSTEM_INFO_CALL(get_supportsImageEffects, &SupportsImageEffects),
    SYSTEM_INFO_CALL(get_supportedRenderTargetCount, &GetSupportedRenderTargetCount),
    SYSTEM_INFO_CALL(get_supportsVertexPrograms, &SupportsVertexPrograms),
    SYSTEM_INFO_CALL(SupportsRenderTextureFormat, &SupportsRenderTextureFormat),
    SYSTEM_INFO_CALL(get_deviceUniqueIdentifier, &GetDeviceText<&DeviceHooks::GetDeviceUniqueIdentifier>),
    SYSTEM_INFO_CALL(get_deviceName, &GetDeviceText<&DeviceHooks::GetDeviceName>),
    SYSTEM_INFO_CALL(get_deviceModel, &GetDeviceText<&DeviceHooks::GetDeviceModel>),
    SYSTEM_INFO_CALL(get_supportsAccelerometer, &AlwaysSupported),
    SYSTEM_INFO_CALL(get_supportsGyroscope, &SupportsGyroscope),
    SYSTEM_INFO_CALL(get_supportsLocationService, &AlwaysSupported),
    SYSTEM_INFO_CALL(get_supportsVibration, &AlwaysSupported),
    SYSTEM_INFO_CALL(get_deviceType, &GetDeviceType),
};
} // namespace SystemInfoBindings

std::span<const InternalCallRegistration> SystemInfoRegistrations()
{
    return SystemInfoBindings::kRegistrations;
}

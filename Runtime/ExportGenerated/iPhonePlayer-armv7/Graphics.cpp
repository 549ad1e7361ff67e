#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsCubemaps.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsGUIElements.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLightmapSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMaterials.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsOcclusion.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsQualitySettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderTextures.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsShaders.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTexture2D.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextures.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Misc/ScreenManager.h"

// The internal calls of the graphics unit: the screen's size, in pixels (0
// before the screen manager exists), and, from files of their own, materials,
// shaders, material property blocks, textures, the quality, render and
// lightmap settings, light probes, the occlusion components, and the screen
// elements, fonts and text meshes.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsBindings
{
int GetScreenWidth()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetWidth() : 0;
}

int GetScreenHeight()
{
    const ScreenManager* screen = GetScreenManager();
    return screen != nullptr ? screen->GetHeight() : 0;
}

constexpr InternalCallRegistration kScreenRegistrations[] = {
    RegisterBinding<"MirunEngine.Screen::get_width", &GetScreenWidth>,
    RegisterBinding<"MirunEngine.Screen::get_height", &GetScreenHeight>,
};
} // namespace GraphicsBindings

void InstallGraphicsBindings()
{
    SetInternalCallRegistrations("MirunEngine.Screen", GraphicsBindings::kScreenRegistrations);
    SetInternalCallRegistrations("MirunEngine.Material", MaterialRegistrations());
    SetInternalCallRegistrations("MirunEngine.Shader", ShaderRegistrations());
    SetInternalCallRegistrations("MirunEngine.MaterialPropertyBlock", MaterialPropertyBlockRegistrations());
    SetInternalCallRegistrations("MirunEngine.Texture", TextureRegistrations());
    SetInternalCallRegistrations("MirunEngine.Texture2D", Texture2DRegistrations());
    SetInternalCallRegistrations("MirunEngine.Cubemap", CubemapRegistrations());
    SetInternalCallRegistrations("MirunEngine.RenderTexture", RenderTextureRegistrations());
    SetInternalCallRegistrations("MirunEngine.QualitySettings", QualitySettingsRegistrations());
    SetInternalCallRegistrations("MirunEngine.RenderSettings", RenderSettingsRegistrations());
    SetInternalCallRegistrations("MirunEngine.LightmapSettings", LightmapSettingsRegistrations());
    SetInternalCallRegistrations("MirunEngine.LightProbes", LightProbesRegistrations());
    SetInternalCallRegistrations("MirunEngine.OcclusionArea", OcclusionAreaRegistrations());
    SetInternalCallRegistrations("MirunEngine.OcclusionPortal", OcclusionPortalRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUILayer", GUILayerRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUIElement", GUIElementRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUIText", GUITextRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUITexture", GUITextureRegistrations());
    SetInternalCallRegistrations("MirunEngine.Font", FontRegistrations());
    SetInternalCallRegistrations("MirunEngine.TextMesh", TextMeshRegistrations());
}

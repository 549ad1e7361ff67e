/*
 * Hands the registration tables of the graphics classes to the registry, each under its managed
 * class's full name. InstallGraphicsBindings defines no bindings itself: each statement calls a
 * function that supplies one class's table and passes the result straight on. Adding a class
 * therefore takes the header that declares its table function and one more statement here.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsCubemaps.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsDrawing.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsGUIElements.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsImmediate.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLightmapSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMaterials.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMeshes.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsOcclusion.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsPropertyBlocks.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsQualitySettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderTextures.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsScreen.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsShaders.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTexture2D.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextures.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"

// The internal calls of the graphics unit, each class from a file of its own.

void InstallGraphicsBindings()
{
    // Name and table are paired by hand on each of these lines, and nothing in this function
    // compares them; a table set beside the wrong class name would still compile.
    SetInternalCallRegistrations("MirunEngine.Screen", ScreenRegistrations());
    SetInternalCallRegistrations("MirunEngine.Material", MaterialRegistrations());
    SetInternalCallRegistrations("MirunEngine.Shader", ShaderRegistrations());
    SetInternalCallRegistrations("MirunEngine.MaterialPropertyBlock", MaterialPropertyBlockRegistrations());
    // The texture classes are registered one by one, each with a table of its own. Cubemap's, for
    // instance, has its own GetPixel and SetPixels rows, which take a face.
    SetInternalCallRegistrations("MirunEngine.Texture", TextureRegistrations());
    SetInternalCallRegistrations("MirunEngine.Texture2D", Texture2DRegistrations());
    // The returned span views a constexpr array of static storage duration, so it stays valid
    // after this function returns. Its rows already carry the "MirunEngine.Cubemap::" prefix,
    // which has to agree with the name given here.
    SetInternalCallRegistrations("MirunEngine.Cubemap", CubemapRegistrations());
    SetInternalCallRegistrations("MirunEngine.RenderTexture", RenderTextureRegistrations());
    SetInternalCallRegistrations("MirunEngine.QualitySettings", QualitySettingsRegistrations());
    SetInternalCallRegistrations("MirunEngine.RenderSettings", RenderSettingsRegistrations());
    SetInternalCallRegistrations("MirunEngine.LightmapSettings", LightmapSettingsRegistrations());
    // No header in the list above bears this class's name; its table function comes in through one
    // named after a group or another class. The same holds for the two occlusion classes below.
    SetInternalCallRegistrations("MirunEngine.LightProbes", LightProbesRegistrations());
    SetInternalCallRegistrations("MirunEngine.OcclusionArea", OcclusionAreaRegistrations());
    SetInternalCallRegistrations("MirunEngine.OcclusionPortal", OcclusionPortalRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUILayer", GUILayerRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUIElement", GUIElementRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUIText", GUITextRegistrations());
    SetInternalCallRegistrations("MirunEngine.GUITexture", GUITextureRegistrations());
    SetInternalCallRegistrations("MirunEngine.Font", FontRegistrations());
    SetInternalCallRegistrations("MirunEngine.TextMesh", TextMeshRegistrations());
    SetInternalCallRegistrations("MirunEngine.Mesh", MeshRegistrations());
    SetInternalCallRegistrations("MirunEngine.MeshFilter", MeshFilterRegistrations());
    SetInternalCallRegistrations("MirunEngine.StaticBatchingUtility", StaticBatchingUtilityRegistrations());
    SetInternalCallRegistrations("MirunEngine.Renderer", RendererRegistrations());
    SetInternalCallRegistrations("MirunEngine.SkinnedMeshRenderer", SkinnedMeshRendererRegistrations());
    SetInternalCallRegistrations("MirunEngine.LineRenderer", LineRendererRegistrations());
    SetInternalCallRegistrations("MirunEngine.TrailRenderer", TrailRendererRegistrations());
    SetInternalCallRegistrations("MirunEngine.Projector", ProjectorRegistrations());
    SetInternalCallRegistrations("MirunEngine.Skybox", SkyboxRegistrations());
    SetInternalCallRegistrations("MirunEngine.LensFlare", LensFlareRegistrations());
    SetInternalCallRegistrations("MirunEngine.GL", GLRegistrations());
    // Covers only the managed class called Graphics, not the whole unit; the other classes here
    // depend on their own lines.
    SetInternalCallRegistrations("MirunEngine.Graphics", GraphicsRegistrations());
    // No statement uses a result of an earlier one, so a class can be added or taken out without
    // touching its neighbours.
    SetInternalCallRegistrations("MirunEngine.GeometryUtility", GeometryUtilityRegistrations());
}

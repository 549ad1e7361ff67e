/*
 * Turns the level's stored look into render state: the scene fog mode, shader vectors on the
 * device, global texture properties and the halos and flares of lights. InitializeClass has to run
 * first, because it sets up the property names and built-in textures that FinishLoad uses.
 * FinishLoad pushes the loaded values, and later the fog and strength setters store a value and
 * push again. ApplyAmbient is not on that path and waits for its own caller.
 */
#include "Runtime/Camera/RenderSettings.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "Runtime/Camera/RenderSettingsCameraHooks.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/GameCode/BuiltinResourceAccess.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Serialize/TransferNameConversions.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace
{
constexpr int kTexture2DClassID = 28;
constexpr float kAmbientDeviceScale = 0.5f;

// Interned at class initialisation: interned names are forgotten at shut-down.
FastPropertyName gLightTextureB0;
FastPropertyName gHaloFalloff;

struct FogParamSlots
{
    int start = FindBuiltinVectorParam("mirun_FogStart");
    int end = FindBuiltinVectorParam("mirun_FogEnd");
    int density = FindBuiltinVectorParam("mirun_FogDensity");
    int color = FindBuiltinVectorParam("mirun_FogColor");
};

const FogParamSlots& GetFogParamSlots()
{
    // Built on the first call, which ApplyFog makes only once it has a device, so the lookups by
    // name run a single time.
    static const FogParamSlots slots;
    return slots;
}

void SetGlobalTexture(const FastPropertyName& name, Texture* texture)
{
    if (Glazier::PropertySheet* globals = Glazier::GetGlobalProperties())
        globals->SetTexture(name.index, texture);
}
} // namespace

RenderSettings::RenderSettings(MemLabelId label, ObjectCreationMode mode) : LevelGameManager(label, mode)
{
}

IMPLEMENT_OBJECT_SERIALIZE(RenderSettings)

void RenderSettings::InitializeClass()
{
    // Data stored as m_Ambient loads into the field that Transfer names m_AmbientLight, so the two
    // spellings must stay in step.
    RegisterFieldRename(kClassName, "m_Ambient", "m_AmbientLight");
    gLightTextureB0.Init("_LightTextureB0");
    gHaloFalloff.Init("_HaloFalloff");
    CreateBuiltinTextures();
    InstallRenderSettingsCameraHooks();
}

void RenderSettings::CleanupClass()
{
    UninstallRenderSettingsCameraHooks();
}

// Fills in defaults only; nothing is pushed until FinishLoad or an Apply method runs. The null
// textures select the built-in halo and spot cookie. The cached built-in cookie is left alone,
// since it is not a setting.
void RenderSettings::Reset()
{
    Super::Reset();
    m_AmbientLight = ColorRGBAf(0.2f, 0.2f, 0.2f, 1.0f);
    m_HaloStrength = 0.5f;
    m_FlareStrength = 1.0f;
    m_Fog = false;
    m_FogMode = kFogExp2;
    m_FogColor = ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f);
    m_LinearFogStart = 0.0f;
    m_LinearFogEnd = 300.0f;
    m_FogDensity = 0.01f;
    m_SpotCookie = nullptr;
    m_HaloTexture = nullptr;
    m_SkyboxMaterial = nullptr;
}

void RenderSettings::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    SetGlobalTexture(gLightTextureB0, GetBuiltinAttenuationTexture());
    ApplyFog();
    ApplyHaloTexture();
    if (GfxDevice* device = GetGfxDevicePtr())
        device->DisableLights(0);
    // Lights read from a file run their own awake.
    if ((awakeMode & kDidLoadFromDisk) == 0)
        UpdateLightHalosAndFlares();
}

void RenderSettings::CheckConsistency()
{
    Super::CheckConsistency();
    // A loaded density of 2.5 becomes 1 and a halo strength of -1 becomes 0; flare strength and
    // fog distances are not limited.
    m_FogDensity = std::clamp(m_FogDensity, 0.0f, 1.0f);
    m_HaloStrength = std::clamp(m_HaloStrength, 0.0f, 1.0f);
}

ColorRGBAf RenderSettings::GetAmbientLightInActiveColorSpace() const
{
    return GammaToActiveColorSpace(m_AmbientLight);
}

void RenderSettings::ApplyFog()
{
    // Mode 0 turns fog off while m_FogMode keeps the chosen mode for when it comes back on. This
    // precedes the device test, so it takes effect without a device too.
    Glazier::SetSceneFogMode(m_Fog ? m_FogMode : 0);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const FogParamSlots& slots = GetFogParamSlots();
    BuiltinShaderParamValues& values = device->GetBuiltinParamValues();
    values.GetVectorParam(slots.start) =
        Vector4f(m_LinearFogStart, m_LinearFogStart, m_LinearFogStart, m_LinearFogStart);
    values.GetVectorParam(slots.end) = Vector4f(m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd, m_LinearFogEnd);
    values.GetVectorParam(slots.density) = Vector4f(m_FogDensity, m_FogDensity, m_FogDensity, m_FogDensity);
    const ColorRGBAf color = GammaToActiveColorSpace(m_FogColor);
    values.GetVectorParam(slots.color) = Vector4f(color.r, color.g, color.b, color.a);
}

void RenderSettings::ApplyAmbient()
{
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return;
    const ColorRGBAf ambient = GetAmbientLightInActiveColorSpace();
    // An active-space ambient of (0.2, 0.2, 0.2, 1) reaches the device as (0.1, 0.1, 0.1, 0.5);
    // alpha is halved as well.
    const float scaled[4] = {ambient.r * kAmbientDeviceScale, ambient.g * kAmbientDeviceScale,
                             ambient.b * kAmbientDeviceScale, ambient.a * kAmbientDeviceScale};
    device->SetAmbient(scaled);
}

void RenderSettings::ApplyHaloTexture()
{
    // SetHaloTexture just stores its argument, so a new texture shows in the global property after
    // the next run of this method.
    Texture2D* texture = m_HaloTexture.Resolve();
    SetGlobalTexture(gHaloFalloff,
                     texture != nullptr ? texture : GetBuiltinHaloTexture());
}

void RenderSettings::UpdateLightHalosAndFlares()
{
    std::vector<Object*> lights;
    FindObjectsOfType(Light::kClassID, &lights, false);
    for (Object* object : lights)
    {
        Light* light = static_cast<Light*>(object);
        light->UpdateHalo();
        light->UpdateFlare();
    }
}

float RenderSettings::GetFogDensityFactor(float distance) const
{
    if (!m_Fog)
        return 0.0f;
    // Density 0.01 at distance 100 gives 1, so the factor is 1 - exp(-1), about 0.63; at distance
    // 0 it is 0.
    const float optical = m_FogDensity * distance;
    return 1.0f - std::exp(-(optical * optical));
}

Texture2D* RenderSettings::GetSpotCookie()
{
    if (Texture2D* cookie = m_SpotCookie.Resolve())
        return cookie;
    Texture2D* builtin = m_BuiltinSpotCookie.Resolve();
    if (builtin == nullptr)
    {
        // If the lookup or the cast fails, null is stored and returned, and the next call tries
        // again.
        builtin = DynamicCast<Texture2D>(GetBuiltinResourceAccess().GetBuiltinResource("Soft.psd", kTexture2DClassID));
        m_BuiltinSpotCookie = builtin;
    }
    return builtin;
}

void RenderSettings::SetHaloStrength(float strength)
{
    m_HaloStrength = strength;
    UpdateLightHalosAndFlares();
}

void RenderSettings::SetFlareStrength(float strength)
{
    m_FlareStrength = strength;
    UpdateLightHalosAndFlares();
}

// Like the other fog setters, it stores first because ApplyFog reads the members, and each call
// pushes the whole fog state again.
void RenderSettings::SetUseFog(bool fog)
{
    m_Fog = fog;
    ApplyFog();
}

void RenderSettings::SetFogMode(int mode)
{
    m_FogMode = mode;
    ApplyFog();
}

void RenderSettings::SetFogDensity(float density)
{
    m_FogDensity = density;
    ApplyFog();
}

void RenderSettings::SetFogStartDistance(float distance)
{
    m_LinearFogStart = distance;
    ApplyFog();
}

void RenderSettings::SetFogEndDistance(float distance)
{
    m_LinearFogEnd = distance;
    ApplyFog();
}

void RenderSettings::SetFogColor(const ColorRGBAf& color)
{
    m_FogColor = color;
    ApplyFog();
}

void RenderSettings::SetAmbientLight(const ColorRGBAf& color)
{
    m_AmbientLight = color;
    ApplyFog();
}

RenderSettings* GetRenderSettings()
{
    return DynamicCast<RenderSettings>(GetGlobalManager(kRenderSettingsSlot));
}

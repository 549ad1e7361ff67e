#pragma once

#include <cstdint>

#include "Runtime/BaseClasses/LevelGameManager.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/LightManager.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Shaders/Material.h"

// The level's look: fog, ambient light, the default skybox, halo and flare
// strength, the halo falloff and default spot cookie. It owns the level's
// light manager. Fog reaches shaders through the device's built-in vectors
// and the scene fog mode; the ambient is loaded by the render loops.
class RenderSettings : public LevelGameManager
{
public:
    using Super = LevelGameManager;
    static constexpr int kClassID = 104;
    static constexpr const char* kClassName = "RenderSettings";
    static constexpr bool kIsAbstract = false;

    enum FogMode
    {
        kFogLinear = 1,
        kFogExp = 2,
        kFogExp2 = 3
    };

    RenderSettings(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;

    static void InitializeClass();
    static void CleanupClass();

    LightManager& GetLightManager() { return m_LightManager; }

    void ApplyFog();
    void ApplyAmbient();
    void ApplyHaloTexture();
    void UpdateLightHalosAndFlares();
    float GetFogDensityFactor(float distance) const;
    // The level's spot cookie, else the built-in "Soft.psd"; null when neither exists.
    Texture2D* GetSpotCookie();
    // The ambient light in the active colour space.
    ColorRGBAf GetAmbientLightInActiveColorSpace() const;

    // The script setters store without clamping.
    Material* GetSkyboxMaterial() const { return m_SkyboxMaterial.Resolve(); }
    void SetSkyboxMaterial(Material* material) { m_SkyboxMaterial = material; }
    float GetHaloStrength() const { return m_HaloStrength; }
    void SetHaloStrength(float strength);
    float GetFlareStrength() const { return m_FlareStrength; }
    void SetFlareStrength(float strength);
    bool GetUseFog() const { return m_Fog; }
    void SetUseFog(bool fog);
    int GetFogMode() const { return m_FogMode; }
    void SetFogMode(int mode);
    float GetFogDensity() const { return m_FogDensity; }
    void SetFogDensity(float density);
    float GetFogStartDistance() const { return m_LinearFogStart; }
    void SetFogStartDistance(float distance);
    float GetFogEndDistance() const { return m_LinearFogEnd; }
    void SetFogEndDistance(float distance);
    const ColorRGBAf& GetFogColor() const { return m_FogColor; }
    void SetFogColor(const ColorRGBAf& color);
    const ColorRGBAf& GetAmbientLight() const { return m_AmbientLight; }
    void SetAmbientLight(const ColorRGBAf& color);
    void SetHaloTexture(Texture2D* texture) { m_HaloTexture = texture; }
    void SetSpotCookie(Texture2D* texture) { m_SpotCookie = texture; }

private:
    LightManager m_LightManager;
    ColorRGBAf m_AmbientLight;
    float m_HaloStrength = 0.0f;
    float m_FlareStrength = 0.0f;
    bool m_Fog = false;
    int m_FogMode = kFogExp2;
    ColorRGBAf m_FogColor;
    float m_LinearFogStart = 0.0f;
    float m_LinearFogEnd = 300.0f;
    float m_FogDensity = 0.01f;
    PPtr<Texture2D> m_SpotCookie;
    PPtr<Texture2D> m_HaloTexture;
    PPtr<Material> m_SkyboxMaterial;
    // The built-in "Soft.psd", looked up again whenever it no longer resolves.
    PPtr<Texture2D> m_BuiltinSpotCookie;
};

template <class TransferFunction> void RenderSettings::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.Transfer(m_Fog, "m_Fog", kSettingMetaFlags);
    transfer.Align();
    transfer.Transfer(m_FogColor, "m_FogColor", kSettingMetaFlags);
    transfer.Transfer(m_FogMode, "m_FogMode", kSettingMetaFlags);
    transfer.Transfer(m_FogDensity, "m_FogDensity", kSettingMetaFlags);
    transfer.Transfer(m_LinearFogStart, "m_LinearFogStart", kSettingMetaFlags);
    transfer.Transfer(m_LinearFogEnd, "m_LinearFogEnd", kSettingMetaFlags);
    transfer.Transfer(m_AmbientLight, "m_AmbientLight", kSettingMetaFlags);
    transfer.Transfer(m_SkyboxMaterial, "m_SkyboxMaterial", kSettingMetaFlags);
    transfer.Transfer(m_HaloStrength, "m_HaloStrength");
    transfer.Transfer(m_FlareStrength, "m_FlareStrength");
    transfer.Transfer(m_HaloTexture, "m_HaloTexture");
    transfer.Transfer(m_SpotCookie, "m_SpotCookie");
}

// Null until the level's settings are loaded or made.
RenderSettings* GetRenderSettings();

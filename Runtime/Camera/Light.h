#pragma once

#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/Flare.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector3.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Serialize/MathSerializeTraits.h"
#include "Runtime/Utilities/BitField.h"
#include "Runtime/Utilities/IntrusiveList.h"

// Stored, validated and offered to scripts; no shadow map is rendered, so
// only the type matters at run time (it raises a light's importance).
struct ShadowSettings
{
    int m_Type = 0;
    int m_Resolution = -1;
    float m_Strength = 1.0f;
    float m_Bias = 0.05f;
    float m_Softness = 4.0f;
    float m_SoftnessFade = 1.0f;

    static const char* GetTypeString() { return "ShadowSettings"; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Type, "m_Type", 0x800);
        transfer.Transfer(m_Resolution, "m_Resolution");
        transfer.Transfer(m_Strength, "m_Strength");
        transfer.Transfer(m_Bias, "m_Bias");
        transfer.Transfer(m_Softness, "m_Softness");
        transfer.Transfer(m_SoftnessFade, "m_SoftnessFade");
    }
};

// A light of the scene. Besides its serialized settings it keeps what the
// render loops read every frame: its world placement, its linear colour
// times intensity, the texture and keyword of its kind, and the fixed-function
// record. It is in the render settings' light manager while enabled in an
// active game object.
class Light : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 108;
    static constexpr const char* kClassName = "Light";
    static constexpr bool kIsAbstract = false;

    enum Type
    {
        kSpot = 0,
        kDirectional = 1,
        kPoint = 2,
        kArea = 3
    };
    enum RenderMode
    {
        kRenderAuto = 0,
        kRenderImportant = 1,
        kRenderNotImportant = 2
    };
    enum Lightmapping
    {
        kLightmappingRealtimeOnly = 0,
        kLightmappingAuto = 1,
        kLightmappingBakedOnly = 2
    };
    enum LightTextureKind
    {
        kTextureSpot = 0,
        kTexturePoint = 1,
        kTextureDirectionalCookie = 2,
        kTextureNone = 3
    };

    Light(MemLabelId label, ObjectCreationMode mode);

    int GetClassID() const override { return kClassID; }
    DECLARE_OBJECT_SERIALIZE()
    void Reset() override;
    void FinishLoad(int awakeMode) override;
    void CheckConsistency() override;
    void AddToManager() override;
    void RemoveFromManager() override;

    static void InitializeClass();

    void Precalc();
    void OnTransformChanged();
    void UpdateHalo();
    void UpdateFlare();

    // Setters of the script bindings.
    void SetType(int type);
    void SetColor(const ColorRGBAf& color);
    // Clamped to [0, 8].
    void SetIntensity(float intensity);
    // Anything not above 0 (NaN included) becomes 0.
    void SetRange(float range);
    void SetSpotAngle(float angle);
    void SetCookie(Texture* cookie);
    void SetFlare(Flare* flare);
    void SetShadowType(int type);
    // Written directly by the bindings.
    void SetCookieSize(float size) { m_CookieSize = size; }
    void SetRenderMode(int mode)
    {
        m_RenderMode = mode;
        m_VertexLightValid = false;
    }
    void SetCullingMask(std::uint32_t mask) { m_CullingMask.m_Bits = mask; }
    ShadowSettings& GetShadows() { return m_Shadows; }
    void SetDrawHalo(bool draw) { m_DrawHalo = draw; }
    void SetLightmapping(int mode) { m_Lightmapping = mode; }
    void SetActuallyLightmapped(bool lightmapped) { m_ActuallyLightmapped = lightmapped; }

    int GetType() const { return m_Type; }
    const ColorRGBAf& GetColor() const { return m_Color; }
    const ColorRGBAf& GetFinalColor() const { return m_FinalColor; }
    float GetIntensity() const { return m_Intensity; }
    float GetRange() const { return m_Range; }
    float GetSpotAngle() const { return m_SpotAngle; }
    float GetCookieSize() const { return m_CookieSize; }
    float GetCotanHalfSpotAngle() const { return m_CotHalfSpot; }
    float GetInvCosHalfSpotAngle() const { return m_InvCosHalfSpot; }
    Texture* GetCookie() const { return m_Cookie.Resolve(); }
    Flare* GetFlare() const { return m_Flare.Resolve(); }
    const ShadowSettings& GetShadows() const { return m_Shadows; }
    int GetShadowType() const { return m_Shadows.m_Type; }
    int GetRenderMode() const { return m_RenderMode; }
    std::uint32_t GetCullingMask() const { return m_CullingMask.m_Bits; }
    bool GetDrawHalo() const { return m_DrawHalo; }
    int GetLightmapping() const { return m_Lightmapping; }
    // Baked only for area lights; realtime only unless actually lightmapped.
    int GetLightmappingMode() const;
    bool IsValidToRender() const;
    // Inline: the per-object light choice calls it for every light and object.
    float AttenuationForDistance(float squaredDistance) const
    {
        return 1.0f / (1.0f + squaredDistance * 25.0f / (m_Range * m_Range));
    }

    const Matrix4x4f& GetWorldToLightMatrix() const { return m_WorldToLight; }
    const Vector3f& GetWorldPosition() const { return m_WorldPosition; }
    // The transform's forward axis in world space.
    Vector3f GetWorldForward() const;
    Texture* GetLightTexture() const { return m_LightTexture.Resolve(); }
    int GetLightTextureKind() const { return m_LightTextureKind; }
    int GetKeywordIndex() const { return m_KeywordIndex; }
    int GetHaloHandle() const { return m_HaloHandle; }
    int GetFlareHandle() const { return m_FlareHandle; }

    // The fixed-function record, rebuilt first when stale.
    const LightParams& GetVertexLight();
    void SetupVertexLight(int slot);
    // Loads the light as the per-pixel light of a forward pass.
    void SetupForwardAddLight(float fade);
    void SetupForwardBaseLight();
    // The light texture matrix of its kind, from the world-to-light matrix.
    void GetLightMatrix(Matrix4x4f& matrix) const;

    IntrusiveListNode<Light>& GetManagerLink() { return m_ManagerLink; }

private:
    // Gives up the halo manager's entry, if any.
    void DeleteHalo();
    void RefreshWorldPlacement();
    void UpdateVertexLight();
    void ComputeSpotConstants();
    void SetupForwardLight(const Vector4f& worldSpaceLightPos, float fade);
    void SetupForwardBaseLightWithFade(float fade);

    // Unlinks itself when the light is destroyed.
    IntrusiveListNode<Light> m_ManagerLink {this};
    Matrix4x4f m_WorldToLight = Matrix4x4f::identity;
    Vector3f m_WorldPosition;
    ShadowSettings m_Shadows;
    ColorRGBAf m_Color;
    ColorRGBAf m_FinalColor;
    PPtr<Flare> m_Flare;
    PPtr<Texture> m_Cookie;
    BitField m_CullingMask;
    float m_Intensity = 0.0f;
    float m_Range = 0.0f;
    float m_SpotAngle = 0.0f;
    float m_CookieSize = 0.0f;
    float m_CotHalfSpot = 0.0f;
    float m_InvCosHalfSpot = 0.0f;
    int m_RenderMode = kRenderAuto;
    int m_Lightmapping = kLightmappingAuto;
    int m_Type = kPoint;
    bool m_DrawHalo = false;
    bool m_ActuallyLightmapped = false;
    PPtr<Texture> m_LightTexture;
    int m_LightTextureKind = kTextureNone;
    int m_KeywordIndex = 1;
    int m_HaloHandle = 0;
    int m_FlareHandle = -1;
    LightParams m_VertexLight;
    bool m_VertexLightValid = false;
};

template <class TransferFunction> void Light::Transfer(TransferFunction& transfer)
{
    constexpr std::uint32_t kSettingMetaFlags = 0x800;
    Super::Transfer(transfer);
    transfer.SetVersion(3);
    transfer.Transfer(m_Type, "m_Type", kSettingMetaFlags);
    transfer.Transfer(m_Color, "m_Color", kSettingMetaFlags);
    transfer.Transfer(m_Intensity, "m_Intensity");
    transfer.Transfer(m_Range, "m_Range", kSettingMetaFlags);
    transfer.Transfer(m_SpotAngle, "m_SpotAngle", kSettingMetaFlags);
    transfer.Transfer(m_CookieSize, "m_CookieSize");
    transfer.Transfer(m_Shadows, "m_Shadows");
    transfer.Transfer(m_Cookie, "m_Cookie");
    transfer.Transfer(m_DrawHalo, "m_DrawHalo", kSettingMetaFlags);
    transfer.Transfer(m_ActuallyLightmapped, "m_ActuallyLightmapped");
    transfer.Align();
    transfer.Transfer(m_Flare, "m_Flare");
    transfer.Transfer(m_RenderMode, "m_RenderMode");
    transfer.Transfer(m_CullingMask, "m_CullingMask");
    transfer.Transfer(m_Lightmapping, "m_Lightmapping");
}

// Loads the lights into the fixed-function slots from 0 on, skipping nulls,
// with half the render settings' ambient, and enables exactly those slots.
void SetupVertexLights(const std::vector<Light*>& lights);

/*
 * Keeps a light's settings within range, derives from them what rendering reads, and loads the
 * result into the graphics device. Settings that affect derived values go through Precalc, which
 * picks the light texture, its kind and keyword, computes the final colour and spot constants, and
 * refreshes halo and flare. The fixed-function record is built lazily instead: a change clears
 * m_VertexLightValid and GetVertexLight rebuilds it on demand. The forward setup methods copy the
 * cached values into global shader state, so Precalc has to run before them. While registered, the
 * light also reports changes of type, colour, intensity and shadow type to the level's light
 * manager, which picks the main light.
 */
#include "Runtime/Camera/Light.h"

#include <algorithm>
#include <cmath>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/AwakeFromLoadMode.h"
#include "Runtime/BaseClasses/MessageData.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Camera/BuiltinTextures.h"
#include "Runtime/Camera/FlareManager.h"
#include "Runtime/Camera/HaloManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/Geometry/ColorSpace.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/CubemapTexture.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Shaders/BuiltinShaderParamNames.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "Runtime/Shaders/ShaderKeywords.h"
#include "Runtime/Utilities/LogAssert.h"

namespace
{
constexpr float kMaxIntensity = 8.0f;
constexpr float kMinSpotAngle = 1.0f;
constexpr float kMaxSpotAngle = 179.0f;
constexpr int kLightTypeKeywordCount = 5;
// Flares are not drawn over the "TransparentFX" and "Ignore Raycast" layers.
constexpr int kFlareIgnoreLayers = 6;
// Halo and flare strengths of settings just reset, for a level without settings.
constexpr float kDefaultHaloStrength = 0.5f;
constexpr float kDefaultFlareStrength = 1.0f;

// Interned at class initialisation: interned names are forgotten at shut-down.
FastPropertyName gLightTexture0;

struct ForwardLightParams
{
    int worldSpaceLightPos0 = FindBuiltinVectorParam("_WorldSpaceLightPos0");
    int lightColor0 = FindBuiltinVectorParam("_LightColor0");
    int lightMatrix0 = FindBuiltinMatrixParam("_LightMatrix0");
};

// The function-local static delays the name lookups until the first forward light is set up,
// instead of running them during static initialisation.
const ForwardLightParams& GetForwardLightParams()
{
    static const ForwardLightParams params;
    return params;
}

// The cast relies on InitializeClass registering this handler under Light's own class ID.
void HandleTransformChanged(Object* receiver, int, MessageData&)
{
    static_cast<Light*>(receiver)->OnTransformChanged();
}

// Null when the level has no render settings, since the manager lives inside them; callers have to
// check.
LightManager* GetLevelLightManager()
{
    RenderSettings* settings = GetRenderSettings();
    return settings != nullptr ? &settings->GetLightManager() : nullptr;
}

const Transform* TransformOf(const Light& light)
{
    const GameObject* gameObject = light.GetGameObject();
    return gameObject != nullptr ? gameObject->QueryComponent<Transform>() : nullptr;
}

// A light without a game object counts as being on layer 0, whose bit is 1.
int LayerBitOf(const Light& light)
{
    const GameObject* gameObject = light.GetGameObject();
    return gameObject != nullptr ? static_cast<int>(gameObject->GetLayerMask()) : 1;
}

bool IsCubemap(Texture* texture)
{
    return DynamicCast<Cubemap>(texture) != nullptr;
}
} // namespace

Light::Light(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode)
{
    m_VertexLight.position[3] = 1.0f;
    m_VertexLight.spotDirection[0] = 0.0f;
    m_VertexLight.spotDirection[2] = 1.0f;
    m_VertexLight.spotDirection[3] = 1.0f;
    m_VertexLight.color[3] = 1.0f;
    m_VertexLight.spotAngle = 0.0f;
    m_VertexLight.type = kDirectional;
}

IMPLEMENT_OBJECT_SERIALIZE(Light)

void Light::InitializeClass()
{
    RegisterMessageHandler(kClassID, kOnTransformChanged, &HandleTransformChanged, kIntMessageParameter);
    gLightTexture0.Init("_LightTexture0");
}

// ComputeSpotConstants comes last because it reads the m_SpotAngle set just above; the rest of the
// derived state waits for Precalc.
void Light::Reset()
{
    Super::Reset();
    m_Shadows = ShadowSettings();
    m_Color = ColorRGBAf(1.0f, 1.0f, 1.0f, 1.0f);
    m_Intensity = 1.0f;
    m_Range = 10.0f;
    m_CookieSize = 10.0f;
    m_SpotAngle = 30.0f;
    m_Lightmapping = kLightmappingAuto;
    m_RenderMode = kRenderAuto;
    m_DrawHalo = false;
    m_Type = kPoint;
    m_CullingMask.m_Bits = 0xFFFFFFFFu;
    ComputeSpotConstants();
}

void Light::FinishLoad(int awakeMode)
{
    Super::FinishLoad(awakeMode);
    // Only a registered light that did not just come from disk is refreshed here. An edited
    // setting may change its rank as main light, so the manager is told as well.
    if ((awakeMode & kDidLoadFromDisk) == 0 && IsAddedToManager())
    {
        RefreshWorldPlacement();
        if (LightManager* manager = GetLevelLightManager())
            manager->UpdateMainLight(*this);
        UpdateHalo();
        UpdateFlare();
    }
    m_VertexLightValid = false;
    Precalc();
}

// Drops a cookie that does not fit the light type and clamps the numeric settings. SetSpotAngle
// and SetCookie call it before Precalc, so that derived values come from the corrected settings.
void Light::CheckConsistency()
{
    Super::CheckConsistency();
    Texture* cookie = m_Cookie.Resolve();
    if (cookie != nullptr)
    {
        // A point light takes only a cubemap, and the other types take anything but a cubemap.
        if (m_Type == kPoint ? !IsCubemap(cookie) : IsCubemap(cookie))
        {
            m_Cookie = nullptr;
        }
        else if (m_Type == kSpot && cookie->GetDataWidth() != cookie->GetDataHeight())
        {
            LogConsoleMessageString("Spotlight cookies must be square (width and height must be equal)", 0,
                                    "Runtime/Camera/Light", 182, kLogError, GetInstanceID());
            m_Cookie = nullptr;
        }
    }
    m_Range = std::max(m_Range, 0.0f);
    // Half of the clamped angle lies between 0.5 and 89.5 degrees, so neither the sine nor the
    // cosine that ComputeSpotConstants divides by is zero.
    m_SpotAngle = std::clamp(m_SpotAngle, kMinSpotAngle, kMaxSpotAngle);
    m_CookieSize = std::max(m_CookieSize, 0.0f);
    m_Shadows.m_Bias = std::clamp(m_Shadows.m_Bias, 0.0f, 10.0f);
    m_Shadows.m_Softness = std::clamp(m_Shadows.m_Softness, 1.0f, 8.0f);
    m_Shadows.m_SoftnessFade = std::clamp(m_Shadows.m_SoftnessFade, 0.1f, 5.0f);
}

void Light::AddToManager()
{
    // Has to come first: OnTransformChanged ignores moves of an unregistered light, so the cached
    // placement may be old, and halo and flare are positioned from it.
    RefreshWorldPlacement();
    if (LightManager* manager = GetLevelLightManager())
        manager->AddLight(*this);
    UpdateHalo();
    UpdateFlare();
}

void Light::RemoveFromManager()
{
    // Without render settings there is no manager to ask, so the light takes itself out of the
    // list directly.
    if (LightManager* manager = GetLevelLightManager())
        manager->RemoveLight(*this);
    else
        m_ManagerLink.Unlink();
    DeleteHalo();
    if (m_FlareHandle != -1)
        GetFlareManager().DeleteFlare(m_FlareHandle);
    // -1 means no flare entry, while a halo handle uses 0 for that. Clearing it keeps a later
    // UpdateFlare from updating a deleted entry.
    m_FlareHandle = -1;
}

void Light::OnTransformChanged()
{
    if (IsAddedToManager())
    {
        RefreshWorldPlacement();
        Precalc();
    }
    // Cleared for unregistered lights too, because UpdateVertexLight reads the transform directly
    // and not the cached placement.
    m_VertexLightValid = false;
}

// Rebuilds the values derived from type, cookie, colour, intensity and spot angle. The final
// colour must be ready before UpdateFlare, which passes it on. The keyword indices run from 0 to
// 4, the range SetupForwardLight clears: 0 spot, 1 directional, 2 directional with cookie, 3
// point, 4 point with cookie.
void Light::Precalc()
{
    Texture* cookie = m_Cookie.Resolve();
    switch (m_Type)
    {
    case kDirectional:
        m_LightTexture = cookie;
        m_LightTextureKind = cookie != nullptr ? kTextureDirectionalCookie : kTextureNone;
        m_KeywordIndex = cookie != nullptr ? 2 : 1;
        break;
    case kPoint:
        m_LightTexture =
            cookie != nullptr ? cookie : GetBuiltinAttenuationTexture();
        // The kind is the same with or without a cookie, because both textures are looked up
        // through the same range-scaled matrix; only the keyword differs.
        m_LightTextureKind = kTexturePoint;
        m_KeywordIndex = cookie != nullptr ? 4 : 3;
        break;
    case kSpot:
    {
        if (cookie == nullptr)
        {
            // A spot light without its own cookie borrows the one from the render settings, so it
            // needs no separate keyword. The texture stays null if there are no settings.
            RenderSettings* settings = GetRenderSettings();
            cookie = settings != nullptr ? settings->GetSpotCookie() : nullptr;
        }
        m_LightTexture = cookie;
        m_LightTextureKind = kTextureSpot;
        m_KeywordIndex = 0;
        break;
    }
    default:
        break;
    }
    // The colour is converted before intensity is applied, so doubling the intensity doubles the
    // final colour whatever the colour space.
    const ColorRGBAf linear = GammaToActiveColorSpace(m_Color);
    m_FinalColor = ColorRGBAf(linear.r * m_Intensity, linear.g * m_Intensity, linear.b * m_Intensity,
                              linear.a * m_Intensity);
    ComputeSpotConstants();
    UpdateHalo();
    UpdateFlare();
}

// Caches the cotangent and inverse cosine of half the cone angle. An angle of 30 degrees gives a
// half angle of about 0.262 radians, a cotangent of about 3.73 and an inverse cosine of about
// 1.035.
void Light::ComputeSpotConstants()
{
    const float halfAngle = m_SpotAngle * 0.5f / 360.0f * 2.0f * 3.14159265358979f;
    const float cosHalf = std::cos(halfAngle);
    m_CotHalfSpot = cosHalf / std::sin(halfAngle);
    m_InvCosHalfSpot = 1.0f / cosHalf;
}

// The matrix leaves out the transform's scale, so range and cookie size stay in world units
// however the object is scaled. Without a transform the last known placement is kept.
void Light::RefreshWorldPlacement()
{
    if (const Transform* transform = TransformOf(*this))
    {
        m_WorldToLight = transform->GetWorldToLocalMatrixNoScale();
        m_WorldPosition = transform->GetPosition();
    }
}

Vector3f Light::GetWorldForward() const
{
    const Transform* transform = TransformOf(*this);
    return transform != nullptr ? transform->TransformDirection(Vector3f(0.0f, 0.0f, 1.0f))
                                : Vector3f(0.0f, 0.0f, 1.0f);
}

// The handle is cleared even when the halo manager is gone, so it cannot be used again later.
void Light::DeleteHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (m_HaloHandle != 0 && halos != nullptr)
        halos->DeleteHalo(m_HaloHandle);
    m_HaloHandle = 0;
}

// Creates, updates or removes the halo to match the current state, so it can be called after any
// change. It reads the cached m_WorldPosition, which must be refreshed first.
void Light::UpdateHalo()
{
    HaloManager* halos = GetHaloManagerPtr();
    if (!m_DrawHalo || !IsAddedToManager() || halos == nullptr)
    {
        DeleteHalo();
        return;
    }
    if (m_HaloHandle == 0)
        m_HaloHandle = halos->AddHalo();
    const RenderSettings* settings = GetRenderSettings();
    const float strength = settings != nullptr ? settings->GetHaloStrength() : kDefaultHaloStrength;
    // Uses the plain colour, not m_FinalColor, so intensity is multiplied in here. White at
    // intensity 1 and strength 0.5 gives 0.5 per channel, and a range of 10 gives a halo size of
    // 5.
    const float scale = strength * m_Intensity * m_Color.a;
    const ColorRGBAf color(m_Color.r * scale, m_Color.g * scale, m_Color.b * scale, m_Color.a * scale);
    halos->UpdateHalo(m_HaloHandle, m_WorldPosition, ColorRGBABytes::FromColorRGBA(color), strength * m_Range,
                      LayerBitOf(*this));
}

void Light::UpdateFlare()
{
    FlareManager& flares = GetFlareManager();
    Flare* flare = m_Flare.Resolve();
    if (flare == nullptr || !IsAddedToManager())
    {
        if (m_FlareHandle != -1)
            flares.DeleteFlare(m_FlareHandle);
        m_FlareHandle = -1;
        return;
    }
    const bool directional = m_Type == kDirectional;
    // For a directional light this argument carries a direction instead of a point, and the flag
    // passed with it tells the flare manager which one it is.
    const Vector3f position = directional ? GetWorldForward() : m_WorldPosition;
    if (m_FlareHandle == -1)
        m_FlareHandle = flares.AddFlare();
    const RenderSettings* settings = GetRenderSettings();
    const float brightness = settings != nullptr ? settings->GetFlareStrength() : kDefaultFlareStrength;
    flares.UpdateFlare(m_FlareHandle, flare, position, directional, brightness, m_FinalColor, LayerBitOf(*this),
                       kFlareIgnoreLayers);
}

void Light::SetType(int type)
{
    m_Type = type;
    m_VertexLightValid = false;
    Precalc();
    // An unregistered light must not be offered to the manager, which could otherwise make it the
    // main light without having it in its list.
    if (IsAddedToManager())
        if (LightManager* manager = GetLevelLightManager())
            manager->UpdateMainLight(*this);
}

void Light::SetColor(const ColorRGBAf& color)
{
    m_Color = color;
    m_VertexLightValid = false;
    Precalc();
    if (IsAddedToManager())
        if (LightManager* manager = GetLevelLightManager())
            manager->UpdateMainLight(*this);
}

void Light::SetIntensity(float intensity)
{
    m_Intensity = std::clamp(intensity, 0.0f, kMaxIntensity);
    m_VertexLightValid = false;
    Precalc();
    if (IsAddedToManager())
        if (LightManager* manager = GetLevelLightManager())
            manager->UpdateMainLight(*this);
}

void Light::SetRange(float range)
{
    // Written so that a NaN gives 0 as well.
    m_Range = range > 0.0f ? range : 0.0f;
    m_VertexLightValid = false;
    Precalc();
}

void Light::SetSpotAngle(float angle)
{
    m_SpotAngle = angle;
    m_VertexLightValid = false;
    // Clamps the angle just stored, so 200 becomes 179 before Precalc derives the spot constants
    // from it.
    CheckConsistency();
    Precalc();
}

void Light::SetCookie(Texture* cookie)
{
    if (m_Cookie.Resolve() == cookie)
        return;
    m_Cookie = cookie;
    // May set the cookie back to null if it does not suit the light type, so Precalc has to
    // follow. The vertex record holds no cookie and stays valid.
    CheckConsistency();
    Precalc();
}

void Light::SetFlare(Flare* flare)
{
    if (m_Flare.Resolve() == flare)
        return;
    m_Flare = flare;
    if (IsAddedToManager())
        UpdateFlare();
}

// Precalc is not needed, as none of its results depend on shadows. The manager is told because
// shadow casting multiplies a directional light's brightness in the main light choice.
void Light::SetShadowType(int type)
{
    m_Shadows.m_Type = type;
    if (IsAddedToManager())
        if (LightManager* manager = GetLevelLightManager())
            manager->UpdateMainLight(*this);
}

// The light manager relies on this result: baked-only lights are left out of culling and of the
// main light choice, and auto ones can be excluded per object.
int Light::GetLightmappingMode() const
{
    if (m_Type == kArea)
        return kLightmappingBakedOnly;
    return m_ActuallyLightmapped ? m_Lightmapping : kLightmappingRealtimeOnly;
}

// SetRange allows a range of 0, which the attenuation and light matrix code would divide by.
// CollectObjectLights asks here before it computes a light's importance.
bool Light::IsValidToRender() const
{
    switch (m_Type)
    {
    case kSpot:
        return m_Range >= 0.001f && m_SpotAngle >= 0.001f;
    case kPoint:
        return m_Range >= 1e-8f;
    default:
        return true;
    }
}

// Fills the record from the live transform and the colour left by Precalc. A w of 1 marks a
// position and 0 a direction, and a spot angle of -1 stands for a light without a cone.
void Light::UpdateVertexLight()
{
    LightParams& record = m_VertexLight;
    const Transform* transform = TransformOf(*this);
    const Vector3f position = transform != nullptr ? transform->GetPosition() : m_WorldPosition;
    const Vector3f forward = GetWorldForward();
    const auto setVector = [](float out[4], const Vector3f& v, float w) {
        out[0] = v.x;
        out[1] = v.y;
        out[2] = v.z;
        out[3] = w;
    };
    switch (m_Type)
    {
    case kSpot:
        setVector(record.position, position, 1.0f);
        setVector(record.spotDirection, forward, 0.0f);
        record.spotAngle = m_SpotAngle;
        // Gives the same falloff as AttenuationForDistance. With a range of 10 the factor is 0.25,
        // so at distance 10 the light is down to 1 / (1 + 0.25 * 100), or 1/26.
        record.quadAtten = 25.0f / (m_Range * m_Range);
        break;
    case kDirectional:
        setVector(record.position, forward, 0.0f);
        setVector(record.spotDirection, Vector3f(1.0f, 0.0f, 0.0f), 0.0f);
        record.spotAngle = -1.0f;
        record.quadAtten = 0.0f;
        break;
    case kPoint:
        setVector(record.position, position, 1.0f);
        setVector(record.spotDirection, Vector3f(1.0f, 0.0f, 0.0f), 0.0f);
        record.spotAngle = -1.0f;
        record.quadAtten = 25.0f / (m_Range * m_Range);
        break;
    case kArea:
        break;
    default:
        LogConsoleMessageString("Unsupported light type", 0, "Runtime/Camera/Light", 395, kLogError,
                                GetInstanceID());
        break;
    }
    record.color[0] = m_FinalColor.r;
    record.color[1] = m_FinalColor.g;
    record.color[2] = m_FinalColor.b;
    record.color[3] = m_FinalColor.a;
    record.range = m_Range;
    record.type = m_Type;
}

const LightParams& Light::GetVertexLight()
{
    if (!m_VertexLightValid)
    {
        UpdateVertexLight();
        m_VertexLightValid = true;
    }
    return m_VertexLight;
}

void Light::SetupVertexLight(int slot)
{
    GetGfxDevice().SetLight(slot, GetVertexLight());
}

// Each product applies its rightmost matrix first, so a world point goes into light space before
// it is scaled to the texture. With kTextureNone the matrix is left as it was passed in.
void Light::GetLightMatrix(Matrix4x4f& matrix) const
{
    const float invRange = 1.0f / m_Range;
    Matrix4x4f scale;
    switch (m_LightTextureKind)
    {
    case kTexturePoint:
        matrix.SetScale(Vector3f(invRange, invRange, invRange));
        matrix.MultiplyInPlace(m_WorldToLight);
        break;
    case kTextureDirectionalCookie:
    {
        const float invSize = 1.0f / m_CookieSize;
        // Moves the cookie's centre from the light's axis to the middle of the texture. With a
        // cookie size of 10, light-space x from -5 to 5 becomes -0.5 to 0.5 and then 0 to 1.
        matrix.SetTranslate(Vector3f(0.5f, 0.5f, 0.0f));
        matrix.MultiplyInPlace(scale.SetScale(Vector3f(invSize, invSize, 0.0f)));
        matrix.MultiplyInPlace(m_WorldToLight);
        break;
    }
    case kTextureSpot:
        // Projects onto the cookie: w grows with depth at the cone's slope.
        matrix.SetIdentity();
        // At 90 degrees the cotangent is 1, so w is twice the scaled depth. A point on the cone's
        // edge, where x equals z, then has x / w = 0.5 at any depth.
        matrix.Get(3, 2) = 2.0f / m_CotHalfSpot;
        matrix.Get(3, 3) = 0.0f;
        matrix.MultiplyInPlace(scale.SetScale(Vector3f(invRange, invRange, invRange)));
        matrix.MultiplyInPlace(m_WorldToLight);
        break;
    default:
        break;
    }
}

void Light::SetupForwardLight(const Vector4f& worldSpaceLightPos, float fade)
{
    const ForwardLightParams& params = GetForwardLightParams();
    BuiltinShaderParamValues& values = GetGfxDevice().GetBuiltinParamValues();
    values.GetVectorParam(params.worldSpaceLightPos0) = worldSpaceLightPos;
    GetLightMatrix(values.GetMatrixParam(params.lightMatrix0));

    ShaderKeywordSet& keywords = GetGlobalShaderKeywords();
    // Keywords are global and stay on from the previous light, so all the light type keywords are
    // switched off before this light's own is enabled.
    for (int keyword = 0; keyword < kLightTypeKeywordCount; ++keyword)
        keywords.Disable(keyword);
    keywords.Enable(m_KeywordIndex);

    values.GetVectorParam(params.lightColor0) =
        Vector4f(m_FinalColor.r * fade, m_FinalColor.g * fade, m_FinalColor.b * fade, m_FinalColor.a * fade);
    if (Texture* texture = m_LightTexture.Resolve())
        Glazier::GetGlobalProperties()->SetTexture(gLightTexture0.index, texture);
}

void Light::SetupForwardAddLight(float fade)
{
    // A directional light has no position to pass, so it takes the base path, which sends a
    // direction with w = 0.
    if (m_Type == kDirectional)
    {
        SetupForwardBaseLightWithFade(fade);
        return;
    }
    SetupForwardLight(Vector4f(m_WorldPosition.x, m_WorldPosition.y, m_WorldPosition.z, 1.0f), fade);
}

void Light::SetupForwardBaseLight()
{
    SetupForwardBaseLightWithFade(1.0f);
}

void Light::SetupForwardBaseLightWithFade(float fade)
{
    // Shaders want the direction towards the light.
    const Vector3f towardsLight = -GetWorldForward();
    SetupForwardLight(Vector4f(towardsLight.x, towardsLight.y, towardsLight.z, 0.0f), fade);
}

void SetupVertexLights(const std::vector<Light*>& lights)
{
    GfxDevice& device = GetGfxDevice();
    // Without render settings the device keeps the ambient it already has.
    if (const RenderSettings* settings = GetRenderSettings())
    {
        const ColorRGBAf ambient = settings->GetAmbientLightInActiveColorSpace();
        const float half[4] = {ambient.r * 0.5f, ambient.g * 0.5f, ambient.b * 0.5f, ambient.a * 0.5f};
        device.SetAmbient(half);
    }
    int slot = 0;
    // A null entry uses up no slot: for A, null, B the lights go to slots 0 and 1, and disabling
    // starts at slot 2.
    for (Light* light : lights)
        if (light != nullptr)
            light->SetupVertexLight(slot++);
    device.DisableLights(slot);
}

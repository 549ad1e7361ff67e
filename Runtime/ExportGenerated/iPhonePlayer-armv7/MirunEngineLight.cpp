/*
 * Forwards a script's light properties and calls to the native Light and gathers them in one
 * table, which InstallMirunEngineLightBindings registers under the class name. Plain values reach
 * the light's getters and setters through macros, shadow settings through a pair of templates, and
 * the cookie and flare through conversion between managed wrappers and native objects. The pixel
 * light count and GetLights take no light: they ask the quality and render settings, and cope when
 * those are absent.
 */
#include <vector>

#include "Runtime/Camera/Flare.h"
#include "Runtime/Camera/Light.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ScriptBindings.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/MonoIncludes.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.Light. Intensity and range are clamped by
// the light's setters; the shadow settings are stored as they come, and only
// the spot angle and cookie setters bring them back into range.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LightBindings
{
using ReceiverBindingHelpers::Receiver;

DEFINE_MANAGED_TO_NATIVE(Flare)
DEFINE_MANAGED_TO_NATIVE(Texture)

template <float ShadowSettings::*Field>
float GetShadowValue(MonoObject* self)
{
    return Receiver<Light>(self).GetShadows().*Field;
}

// Writes straight into the settings that GetShadows hands out by reference, so no setter of the
// light sees the change. Were GetShadows to return a copy, the assignment would be lost.
template <float ShadowSettings::*Field>
void SetShadowValue(MonoObject* self, float value)
{
    Receiver<Light>(self).GetShadows().*Field = value;
}

MonoObject* GetCookie(MonoObject* self)
{
    return WrapNativeObject(Receiver<Light>(self).GetCookie());
}

void SetCookie(MonoObject* self, MonoObject* cookie)
{
    // Converted in a statement of its own, before the light is resolved. The pointer is passed on
    // without a check here, null included.
    Texture* texture = ManagedToNativeTexture(cookie);
    Receiver<Light>(self).SetCookie(texture);
}

MonoObject* GetFlare(MonoObject* self)
{
    return WrapNativeObject(Receiver<Light>(self).GetFlare());
}

void SetFlare(MonoObject* self, MonoObject* flare)
{
    Flare* stored = ManagedToNativeFlare(flare);
    Receiver<Light>(self).SetFlare(stored);
}

int GetPixelLightCount()
{
    const QualitySettings* settings = GetQualitySettings();
    // Reads the count of the current quality level; with no quality settings, scripts get 0 rather
    // than an error.
    return settings != nullptr ? settings->GetCurrent().pixelLightCount : 0;
}

void SetPixelLightCount(int count)
{
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetPixelLightCount(count);
}

// The registered lights of the type that light the layer, in the render
// settings' order; a layer outside 0..31 lights nothing.
MonoArray* GetLights(int type, int layer)
{
    // Stays empty when there are no render settings, so the result is then built from no lights.
    std::vector<Light*> lights;
    if (RenderSettings* settings = GetRenderSettings())
        lights = settings->GetLightManager().GetLights(type, layer);
    // A vector of Light pointers does not convert to one of Object pointers, so the elements are
    // converted one by one, in the same order.
    const std::vector<Object*> objects(lights.begin(), lights.end());
    return NewArrayOfWrappers(ClassForClassID(Light::kClassID), objects);
}

#define LIGHT_VALUE(name, Getter, Setter) RECEIVER_VALUE_PROPERTY(Light, Light, name, Getter, Setter)
#define LIGHT_CALL(name, function) RegisterBinding<"MirunEngine.Light::" #name, function>
// One use fills two table slots, since the expansion carries its own comma: shadowBias with m_Bias
// gives get_shadowBias and set_shadowBias, both bound to ShadowSettings::m_Bias.
#define LIGHT_SHADOW_VALUE(name, field)                                                                          \
    LIGHT_CALL(get_##name, &GetShadowValue<&ShadowSettings::field>),                                             \
        LIGHT_CALL(set_##name, &SetShadowValue<&ShadowSettings::field>)

// In the managed class's declaration order.
constexpr InternalCallRegistration kLightRegistrations[] = {
    LIGHT_VALUE(type, GetType, SetType),
    RECEIVER_RECORD_PROPERTY(Light, Light, color, GetColor, SetColor),
    LIGHT_VALUE(intensity, GetIntensity, SetIntensity),
    LIGHT_VALUE(shadows, GetShadowType, SetShadowType),
    LIGHT_SHADOW_VALUE(shadowStrength, m_Strength),
    LIGHT_SHADOW_VALUE(shadowBias, m_Bias),
    LIGHT_SHADOW_VALUE(shadowSoftness, m_Softness),
    LIGHT_SHADOW_VALUE(shadowSoftnessFade, m_SoftnessFade),
    LIGHT_VALUE(range, GetRange, SetRange),
    LIGHT_VALUE(spotAngle, GetSpotAngle, SetSpotAngle),
    LIGHT_CALL(get_cookie, &GetCookie),
    LIGHT_CALL(set_cookie, &SetCookie),
    LIGHT_CALL(get_flare, &GetFlare),
    LIGHT_CALL(set_flare, &SetFlare),
    LIGHT_VALUE(renderMode, GetRenderMode, SetRenderMode),
    LIGHT_VALUE(cullingMask, GetCullingMask, SetCullingMask),
    LIGHT_CALL(get_pixelLightCount, &GetPixelLightCount),
    LIGHT_CALL(set_pixelLightCount, &SetPixelLightCount),
    LIGHT_CALL(GetLights, &GetLights),
};
} // namespace LightBindings

void InstallMirunEngineLightBindings()
{
    SetInternalCallRegistrations("MirunEngine.Light", LightBindings::kLightRegistrations);
}

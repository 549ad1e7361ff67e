#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsRenderSettings.h"

#include <type_traits>

#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"

// The internal calls of MirunEngine.RenderSettings. The level's settings
// store each value as it comes and apply its group again: fog and ambient
// to the device, halo and flare strength to the lights.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace RenderSettingsBindings
{
DEFINE_MANAGED_TO_NATIVE(Material)

// The setting's value; its type's zero before a level made the settings.
template <auto Getter>
auto GetSetting()
{
    const RenderSettings* settings = GetRenderSettings();
    using Value = std::remove_cvref_t<decltype((settings->*Getter)())>;
    if constexpr (std::is_same_v<Value, bool>)
        return static_cast<MonoBoolean>(settings != nullptr && (settings->*Getter)());
    else
        return settings != nullptr ? (settings->*Getter)() : Value{};
}

template <auto Setter, class Value>
void SetSetting(Value value)
{
    if (RenderSettings* settings = GetRenderSettings())
    {
        if constexpr (std::is_same_v<Value, MonoBoolean>)
            (settings->*Setter)(value != 0);
        else
            (settings->*Setter)(value);
    }
}

template <auto Getter>
void GetColor(ColorRGBAf* out)
{
    *out = GetSetting<Getter>();
}

template <auto Setter>
void SetColor(const ColorRGBAf* color)
{
    SetSetting<Setter, const ColorRGBAf&>(*color);
}

MonoObject* GetSkybox()
{
    const RenderSettings* settings = GetRenderSettings();
    return WrapNativeObject(settings != nullptr ? settings->GetSkyboxMaterial() : nullptr);
}

// A destroyed material is stored as no skybox.
void SetSkybox(MonoObject* material)
{
    Material* skybox = ManagedToNativeMaterial(material);
    if (RenderSettings* settings = GetRenderSettings())
        settings->SetSkyboxMaterial(skybox);
}

#define RENDER_CALL(name, ...) RegisterBinding<"MirunEngine.RenderSettings::" #name, __VA_ARGS__>
#define RENDER_SETTING(name, Getter, Setter, Value)                                                              \
    RENDER_CALL(get_##name, &GetSetting<&RenderSettings::Getter>),                                               \
        RENDER_CALL(set_##name, &SetSetting<&RenderSettings::Setter, Value>)
#define RENDER_COLOR(name, Getter, Setter)                                                                       \
    RENDER_CALL(INTERNAL_get_##name, &GetColor<&RenderSettings::Getter>),                                        \
        RENDER_CALL(INTERNAL_set_##name, &SetColor<&RenderSettings::Setter>)

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    RENDER_SETTING(fog, GetUseFog, SetUseFog, MonoBoolean),
    RENDER_SETTING(fogMode, GetFogMode, SetFogMode, int),
    RENDER_COLOR(fogColor, GetFogColor, SetFogColor),
    RENDER_SETTING(fogDensity, GetFogDensity, SetFogDensity, float),
    RENDER_SETTING(fogStartDistance, GetFogStartDistance, SetFogStartDistance, float),
    RENDER_SETTING(fogEndDistance, GetFogEndDistance, SetFogEndDistance, float),
    RENDER_COLOR(ambientLight, GetAmbientLight, SetAmbientLight),
    RENDER_SETTING(haloStrength, GetHaloStrength, SetHaloStrength, float),
    RENDER_SETTING(flareStrength, GetFlareStrength, SetFlareStrength, float),
    RENDER_CALL(get_skybox, &GetSkybox),
    RENDER_CALL(set_skybox, &SetSkybox),
};
} // namespace RenderSettingsBindings

std::span<const InternalCallRegistration> RenderSettingsRegistrations()
{
    return RenderSettingsBindings::kRegistrations;
}

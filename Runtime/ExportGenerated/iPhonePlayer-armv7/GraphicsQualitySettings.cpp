/*
 * Turns static managed calls into reads and writes on the quality manager, the graphics device and
 * the player settings, through a table built at compile time. The handlers defined here keep no
 * state: they fetch the global object on each call and accept that it may be null, in which case
 * getters return a fallback and setters do nothing. Level changes all end in SetQualityLevel.
 * Per-level fields share two templates, where reads take the member straight from the current
 * level and writes go through a manager setter.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsQualitySettings.h"

#include <algorithm>
#include <string>
#include <type_traits>
#include <vector>

#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettings.h"
#include "Runtime/Mono/ManagedStrings.h"

// The internal calls of MirunEngine.QualitySettings: the level table, the
// current level's fields (the manager clamps and applies them), the device's
// queued frames, the engine-wide texture limits and the colour spaces.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace QualitySettingsBindings
{
// Upper bound for requests from scripts; SetMaxQueuedFrames cuts larger counts down to it.
constexpr int kMostQueuedFrames = 10;
// The device's own choice of how many frames it queues.
constexpr int kDeviceChoosesQueuedFrames = -1;

MonoArray* GetNames()
{
    // Without a manager an empty list is converted, so the conversion runs in both cases.
    const QualitySettings* settings = GetQualitySettings();
    return NewManagedStringArray(settings != nullptr ? settings->GetLevelNames() : std::vector<std::string>());
}

int GetCurrentLevel()
{
    // Level 0 is also the answer when there is no manager, so callers can't tell the two apart.
    const QualitySettings* settings = GetQualitySettings();
    return settings != nullptr ? settings->GetCurrentIndex() : 0;
}

void SetQualityLevel(int index, MonoBoolean applyExpensiveChanges)
{
    // The managed boolean is an integer type, so any nonzero value counts as true.
    if (QualitySettings* settings = GetQualitySettings())
        settings->SetCurrentLevel(index, applyExpensiveChanges != 0);
}

void SetCurrentLevel(int index)
{
    // The property setter has no flag to pass, so expensive changes are always requested.
    SetQualityLevel(index, true);
}

template <int Step>
void StepLevel(MonoBoolean applyExpensiveChanges)
{
    // No range check happens here: stepping down from level 0 passes -1 on to SetCurrentLevel.
    SetQualityLevel(GetCurrentLevel() + Step, applyExpensiveChanges);
}

// The current level's field; its type's zero before the settings exist.
template <auto Field>
auto GetLevelField()
{
    const QualitySettings* settings = GetQualitySettings();
    using Value = std::remove_cvref_t<decltype(settings->GetCurrent().*Field)>;
    // A bool field is returned as MonoBoolean, the type managed code receives; other fields keep
    // their own type. The decltype above is unevaluated, so it doesn't dereference a null pointer.
    if constexpr (std::is_same_v<Value, bool>)
        return static_cast<MonoBoolean>(settings != nullptr && settings->GetCurrent().*Field);
    else
        return settings != nullptr ? settings->GetCurrent().*Field : Value{};
}

template <auto Setter, class Value>
void SetLevelField(Value value)
{
    // Value is named in the table, not deduced, and must suit the setter's parameter; MonoBoolean
    // is the one type converted first.
    if (QualitySettings* settings = GetQualitySettings())
    {
        if constexpr (std::is_same_v<Value, MonoBoolean>)
            (settings->*Setter)(value != 0);
        else
            (settings->*Setter)(value);
    }
}

int GetMaxQueuedFrames()
{
    const GfxDevice* device = GetGfxDevicePtr();
    return device != nullptr ? device->GetMaxBufferedFrames() : kDeviceChoosesQueuedFrames;
}

void SetMaxQueuedFrames(int frames)
{
    // Any negative count becomes -1 and large ones are capped: -5 gives -1, 0 stays 0, 3 stays 3
    // and 25 gives 10.
    if (GfxDevice* device = GetGfxDevicePtr())
        device->SetMaxBufferedFrames(frames < 0 ? kDeviceChoosesQueuedFrames : std::min(frames, kMostQueuedFrames));
}

int GetDesiredColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->GetDesiredColorSpace() : 0;
}

int GetActiveColorSpace()
{
    const PlayerSettings* settings = GetPlayerSettings();
    return settings != nullptr ? settings->GetEffectiveColorSpace() : 0;
}

#define QUALITY_CALL(name, ...) RegisterBinding<"MirunEngine.QualitySettings::" #name, __VA_ARGS__>
// Expands to two table entries, getter then setter. The variadic QUALITY_CALL is needed because
// the comma inside SetLevelField's template arguments would otherwise split the macro argument.
#define QUALITY_FIELD(name, field, Setter, Value)                                                                \
    QUALITY_CALL(get_##name, &GetLevelField<&QualitySetting::field>),                                            \
        QUALITY_CALL(set_##name, &SetLevelField<&QualitySettings::Setter, Value>)

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    QUALITY_CALL(get_names, &GetNames),
    QUALITY_CALL(GetQualityLevel, &GetCurrentLevel),
    QUALITY_CALL(SetQualityLevel, &SetQualityLevel),
    QUALITY_CALL(get_currentLevel, &GetCurrentLevel),
    QUALITY_CALL(set_currentLevel, &SetCurrentLevel),
    QUALITY_CALL(IncreaseLevel, &StepLevel<1>),
    QUALITY_CALL(DecreaseLevel, &StepLevel<-1>),
    QUALITY_FIELD(pixelLightCount, pixelLightCount, SetPixelLightCount, int),
    QUALITY_FIELD(shadowProjection, shadowProjection, SetShadowProjection, int),
    QUALITY_FIELD(shadowCascades, shadowCascades, SetShadowCascades, int),
    QUALITY_FIELD(shadowDistance, shadowDistance, SetShadowDistance, float),
    QUALITY_CALL(get_masterTextureLimit, &GetGlobalMasterTextureLimit),
    QUALITY_CALL(set_masterTextureLimit, &SetGlobalMasterTextureLimit),
    QUALITY_CALL(get_anisotropicFiltering, &GetGlobalAnisotropicFiltering),
    QUALITY_CALL(set_anisotropicFiltering, &SetGlobalAnisotropicFiltering),
    QUALITY_FIELD(lodBias, lodBias, SetLODBias, float),
    QUALITY_FIELD(maximumLODLevel, maximumLODLevel, SetMaximumLODLevel, int),
    QUALITY_FIELD(softVegetation, softVegetation, SetSoftVegetation, MonoBoolean),
    QUALITY_CALL(get_maxQueuedFrames, &GetMaxQueuedFrames),
    QUALITY_CALL(set_maxQueuedFrames, &SetMaxQueuedFrames),
    QUALITY_FIELD(vSyncCount, vSyncCount, SetVSyncCount, int),
    QUALITY_FIELD(antiAliasing, antiAliasing, SetAntiAliasing, int),
    QUALITY_CALL(get_desiredColorSpace, &GetDesiredColorSpace),
    QUALITY_CALL(get_activeColorSpace, &GetActiveColorSpace),
    QUALITY_FIELD(blendWeights, blendWeights, SetBlendWeights, int),
};
} // namespace QualitySettingsBindings

std::span<const InternalCallRegistration> QualitySettingsRegistrations()
{
    // The span points at a constexpr array with static storage, so it stays valid after the
    // return.
    return QualitySettingsBindings::kRegistrations;
}

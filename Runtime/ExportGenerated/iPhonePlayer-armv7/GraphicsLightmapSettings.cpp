/*
 * Carries lightmaps, light probes and their modes between scripts and the engine's settings
 * object. The LightmapSettings calls take no receiver: those that need the settings fetch them
 * afresh through GetLightmapSettings, and without settings the getters fall back to an empty
 * array, zero or a null probe set while the setters do nothing. The LightProbes calls work on the
 * native object behind their managed receiver and move positions and coefficients as arrays of
 * plain values. Two tables pair the functions with their managed names, and the functions at the
 * end expose those tables as spans.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLightmapSettings.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <vector>

#include "Runtime/Camera/LightProbes.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsTextureHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Filters/Renderer.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mono/CommonScriptingClasses.h"
#include "Runtime/Mono/MonoManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"

// The internal calls of MirunEngine.LightmapSettings and of the level's light
// probe set, MirunEngine.LightProbes. Lightmaps cross as managed LightmapData
// objects, whose two texture fields are read and written by name.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace LightmapSettingsBindings
{
using ReceiverBindingHelpers::Receiver;

// These must match the managed class's field names exactly. They are looked up as strings at run
// time, so a renamed field causes no build error: it reads as null and is skipped on writing.
constexpr const char* kFarField = "m_Lightmap";
constexpr const char* kNearField = "m_IndirectLightmap";

// Each line supplies the ManagedToNative function of that type, such as ManagedToNativeRenderer,
// which the calls below use.
DEFINE_MANAGED_TO_NATIVE(LightProbes)
DEFINE_MANAGED_TO_NATIVE(Renderer)

MonoClassField* Field(MonoObject* object, const char* name)
{
    return mono_class_get_field_from_name(mono_object_get_class(object), name);
}

PPtr<Texture2D> ReadTexture(MonoObject* lightmap, const char* name)
{
    // Stays null when the field is not found, so the conversion below then runs on null instead of
    // an unset pointer.
    MonoObject* texture = nullptr;
    if (MonoClassField* field = Field(lightmap, name))
        mono_field_get_value(lightmap, field, &texture);
    return PPtr<Texture2D>(ManagedToNative<Texture2D>(texture));
}

void WriteTexture(MonoObject* lightmap, const char* name, const PPtr<Texture2D>& texture)
{
    // For a field of reference type Mono takes the object pointer itself as the value, not the
    // address of a variable holding it; the read above does pass an address.
    if (MonoClassField* field = Field(lightmap, name))
        mono_field_set_value(lightmap, field, WrapNativeObject(texture.Resolve()));
}

MonoArray* GetLightmaps()
{
    const LightmapSettings* settings = GetLightmapSettings();
    // Held by value, so the loop below works on its own list. Without settings the list is empty
    // and scripts get an array of length zero, not null.
    const std::vector<LightmapData> lightmaps = settings != nullptr ? settings->GetLightmaps()
                                                                    : std::vector<LightmapData>();
    MonoClass* klass = GetMonoManager()->GetEngineClass("LightmapData");
    MonoDomain* domain = mono_domain_get();
    MonoArray* array = mono_array_new(domain, klass, lightmaps.size());
    for (std::size_t index = 0; index < lightmaps.size(); ++index)
    {
        // mono_object_new zeroes the object but runs no constructor, so the two writes that follow
        // are what give it content.
        MonoObject* lightmap = mono_object_new(domain, klass);
        WriteTexture(lightmap, kFarField, lightmaps[index].m_Lightmap);
        WriteTexture(lightmap, kNearField, lightmaps[index].m_IndirectLightmap);
        // Storing a reference into a managed array has to go through Mono's setref, which tells
        // the garbage collector about it; a plain pointer write would not.
        mono_array_setref(array, index, lightmap);
    }
    return array;
}

// Every element is checked before the list is replaced.
void SetLightmaps(MonoArray* array)
{
    RequireArgument(array);
    // Sized once to the array's length, so native entry i comes from managed element i. An empty
    // array gives an empty list, which still replaces the current one.
    std::vector<LightmapData> lightmaps(mono_array_length(array));
    for (std::size_t index = 0; index < lightmaps.size(); ++index)
    {
        MonoObject* lightmap = RequireArgument(mono_array_get(array, MonoObject*, index));
        lightmaps[index].m_Lightmap = ReadTexture(lightmap, kFarField);
        lightmaps[index].m_IndirectLightmap = ReadTexture(lightmap, kNearField);
    }
    // The settings are looked up after the conversion, so bad input is met the same way whether or
    // not settings exist.
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmaps(lightmaps);
}

int GetLightmapsMode()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetLightmapsMode() : 0;
}

void SetLightmapsMode(int mode)
{
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightmapsMode(mode);
}

int GetBakedColorSpace()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return settings != nullptr ? settings->GetBakedColorSpace() : 0;
}

// The colour space is the bake's: scripts cannot change it.
void SetBakedColorSpace(int)
{
}

MonoObject* GetLightProbes()
{
    const LightmapSettings* settings = GetLightmapSettings();
    return WrapNativeObject(settings != nullptr ? settings->GetLightProbes() : nullptr);
}

void SetLightProbes(MonoObject* probes)
{
    // Converted before the settings are looked up, as in SetLightmaps. The pointer is passed on
    // without RequireNative, so a null one reaches SetLightProbes.
    LightProbes* converted = ManagedToNativeLightProbes(probes);
    if (LightmapSettings* settings = GetLightmapSettings())
        settings->SetLightProbes(converted);
}

int GetProbeCount(MonoObject* self)
{
    return Receiver<LightProbes>(self).GetProbeCount();
}

int GetCellCount(MonoObject* self)
{
    return Receiver<LightProbes>(self).GetCellCount();
}

MonoArray* GetPositions(MonoObject* self)
{
    const std::vector<Vector3f>& positions = Receiver<LightProbes>(self).GetPositions();
    MonoArray* array = NewArray(kCommonVector3, positions.size());
    // An empty vector may have a null data pointer, which memcpy must not be given even for zero
    // bytes. The block copy also relies on Vector3f having the layout of the managed Vector3.
    if (!positions.empty())
        std::memcpy(ManagedArrayElements<Vector3f>(array), positions.data(), positions.size() * sizeof(Vector3f));
    return array;
}

MonoArray* GetCoefficients(MonoObject* self)
{
    const std::vector<LightProbes::LightmapData>& probes = Receiver<LightProbes>(self).GetCoefficients();
    MonoArray* array = NewArray(kCommonSingle, probes.size() * LightProbes::kCoefficientCount);
    // The probes are laid end to end: copy_n returns the position after its last write, which
    // becomes the start of the next probe. At 27 values a probe, probe 2 starts at element 54.
    float* out = ManagedArrayElements<float>(array);
    for (const LightProbes::LightmapData& probe : probes)
        out = std::copy_n(probe.sh, LightProbes::kCoefficientCount, out);
    return array;
}

void SetCoefficients(MonoObject* self, MonoArray* coefficients)
{
    LightProbes& probes = Receiver<LightProbes>(self);
    const auto [length, values] = ArrayContents<float>(coefficients);
    // The length must match exactly, since the native call gets a bare pointer and a length. With
    // 4 probes of 9*3 values, 108 floats are accepted and 107 or 109 raise the exception.
    if (length != probes.GetProbeCount() * LightProbes::kCoefficientCount)
        RaiseArgumentException("Coefficients array must have probeCount*9*3 elements");
    probes.SetCoefficients(values, length);
}

// The array's length is checked before the receiver is looked at.
void GetInterpolatedLightProbe(MonoObject* self, const Vector3f* position, MonoObject* renderer,
                               MonoArray* coefficients)
{
    const auto [length, values] = ArrayContents<float>(coefficients);
    if (length != LightProbes::kCoefficientCount)
        RaiseArgumentException("Coefficients array must have 9*3 elements");
    const LightProbes& probes = Receiver<LightProbes>(self);
    // The result is written straight into the caller's managed array, which is why its length had
    // to be settled first; no new array is made.
    probes.GetInterpolatedLightProbe(*position, ManagedToNativeRenderer(renderer),
                                     ManagedArrayElements<float>(coefficients));
}

// The name is turned into a string and joined to the class prefix, so get_count becomes
// "MirunEngine.LightProbes::get_count". That text has to equal the managed method's full name for
// the call to be found.
#define LIGHTMAP_CALL(name, function) RegisterBinding<"MirunEngine.LightmapSettings::" #name, function>
#define PROBES_CALL(name, function) RegisterBinding<"MirunEngine.LightProbes::" #name, function>

// In the managed classes' declaration order.
constexpr InternalCallRegistration kLightmapSettingsRegistrations[] = {
    LIGHTMAP_CALL(get_lightmaps, &GetLightmaps),
    LIGHTMAP_CALL(set_lightmaps, &SetLightmaps),
    LIGHTMAP_CALL(get_lightmapsMode, &GetLightmapsMode),
    LIGHTMAP_CALL(set_lightmapsMode, &SetLightmapsMode),
    LIGHTMAP_CALL(get_bakedColorSpace, &GetBakedColorSpace),
    LIGHTMAP_CALL(set_bakedColorSpace, &SetBakedColorSpace),
    LIGHTMAP_CALL(get_lightProbes, &GetLightProbes),
    LIGHTMAP_CALL(set_lightProbes, &SetLightProbes),
};

constexpr InternalCallRegistration kLightProbesRegistrations[] = {
    PROBES_CALL(get_count, &GetProbeCount),
    PROBES_CALL(get_cellCount, &GetCellCount),
    PROBES_CALL(get_positions, &GetPositions),
    PROBES_CALL(get_coefficients, &GetCoefficients),
    PROBES_CALL(set_coefficients, &SetCoefficients),
    PROBES_CALL(INTERNAL_CALL_GetInterpolatedLightProbe, &GetInterpolatedLightProbe),
};
} // namespace LightmapSettingsBindings

// The table is a constant with static storage, so the span stays valid after the return and nobody
// has to free it.
std::span<const InternalCallRegistration> LightmapSettingsRegistrations()
{
    return LightmapSettingsBindings::kLightmapSettingsRegistrations;
}

std::span<const InternalCallRegistration> LightProbesRegistrations()
{
    return LightmapSettingsBindings::kLightProbesRegistrations;
}

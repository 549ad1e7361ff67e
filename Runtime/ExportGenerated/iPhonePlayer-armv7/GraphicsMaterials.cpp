/*
 * Translates script calls on materials into calls on the native Material, turning property names
 * into IDs and managed wrappers into native objects on the way. Setting a pass also leaves a trace
 * in two globals, the shader's instance ID and the channel bindings, which RequireScriptPass later
 * checks and hands to its callers. A script must therefore have set a pass successfully before
 * anything that depends on RequireScriptPass can work. Creation runs the other way: a native
 * material is made first, then registered and bound to the wrapper that the script already holds.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsMaterials.h"

#include <algorithm>
#include <string>

#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/BaseClasses/PPtr.h"
#include "Runtime/Camera/PassQuality.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector2.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/LevelLoading.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Mono/ScriptingObjectLayout.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Utilities/LogAssert.h"
#include "Runtime/Utilities/StringUtility.h"

// Kept as an instance ID, not a pointer, so that a shader destroyed since the pass was set is
// noticed when the ID is resolved. It is written together with the channels in SetPass.
int LastSetPassShader = 0;
// Borrowed from the result of Material::SetPass and not freed here. Read it through
// RequireScriptPass, which first makes sure that the shader still resolves.
const ChannelBindings* LastSetPassChannels = nullptr;

// Returns the bindings of the last pass set by script, or logs the caller's message as an error
// and returns null. Callers have to stop on null, since nothing is raised here.
const ChannelBindings* RequireScriptPass(const char* message)
{
    PPtr<Shader> shader;
    shader.SetInstanceID(LastSetPassShader);
    // Both tests are needed: the shader may be gone while the bindings pointer is still set, and a
    // failed SetPass leaves a live shader with null bindings.
    if (shader.Resolve() != nullptr && LastSetPassChannels != nullptr)
        return LastSetPassChannels;
    LogConsoleMessage(message, 0, __FILE__, __LINE__, kLogError);
    return nullptr;
}

// The internal calls of MirunEngine.Material: properties by name, passes for
// immediate drawing, and the three ways scripts make materials.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsMaterialBindings
{
using ReceiverBindingHelpers::Receiver;

DEFINE_MANAGED_TO_NATIVE(Material)
DEFINE_MANAGED_TO_NATIVE(Shader)
DEFINE_MANAGED_TO_NATIVE(Texture)

MonoObject* GetShader(MonoObject* self)
{
    return WrapNativeObject(Receiver<Material>(self).GetShader());
}

void SetShader(MonoObject* self, MonoObject* shader)
{
    Material& material = Receiver<Material>(self);
    // The shader is passed as a pointer without RequireNative, so a null one is left to Material
    // to deal with.
    material.SetShader(ManagedToNativeShader(shader));
}

void SetColor(MonoObject* self, MonoString* name, const ColorRGBAf* color)
{
    // The receiver is evaluated before the name is converted, since C++17 orders the object
    // expression ahead of the call's arguments. The colour comes by pointer, and is copied out by
    // value in GetColor.
    Receiver<Material>(self).SetColor(PropertyNameToID(name), *color);
}

ColorRGBAf GetColor(MonoObject* self, MonoString* name)
{
    return Receiver<Material>(self).GetColor(PropertyNameToID(name));
}

void SetTexture(MonoObject* self, MonoString* name, MonoObject* texture)
{
    Material& material = Receiver<Material>(self);
    material.SetTexture(PropertyNameToID(name), ManagedToNativeTexture(texture));
}

MonoObject* GetTexture(MonoObject* self, MonoString* name)
{
    return WrapNativeObject(Receiver<Material>(self).GetTexture(PropertyNameToID(name)));
}

// Shared by the offset and scale setters. The Material method is a template argument, so each
// instance is an ordinary function with a signature of its own that the registration table can
// hold.
template <void (Material::*Setter)(int, float, float)>
void SetTexturePlacement(MonoObject* self, MonoString* name, const Vector2f* value)
{
    (Receiver<Material>(self).*Setter)(PropertyNameToID(name), value->x, value->y);
}

// The getter counterpart, which writes its result through out instead of returning it. It serves
// offset, scale and pivot; the pivot has no setter in the table.
template <Vector2f (Material::*Getter)(int)>
void GetTexturePlacement(MonoObject* self, MonoString* name, Vector2f* out)
{
    *out = (Receiver<Material>(self).*Getter)(PropertyNameToID(name));
}

void SetMatrix(MonoObject* self, MonoString* name, const Matrix4x4f* matrix)
{
    Receiver<Material>(self).SetMatrix(PropertyNameToID(name), *matrix);
}

Matrix4x4f GetMatrix(MonoObject* self, MonoString* name)
{
    return Receiver<Material>(self).GetMatrix(PropertyNameToID(name));
}

// The general path for SetFloat: it goes through the receiver lookup and the name conversion.
// Keeping it out of line leaves the frequent path short.
[[gnu::noinline]] void ConvertAndSetFloat(MonoObject* self, MonoString* name, float value)
{
    Receiver<Material>(self).SetFloat(PropertyNameToID(name), value);
}

// Scripts set floats frame after frame. With the material's native object
// cached and the name remembered, the set is made here and nothing is kept
// across a call; anything else, a refusal included, converts out of line.
void SetFloat(MonoObject* self, MonoString* name, float value)
{
    // Each lookup runs only when its inputs are non-null, so a null self or name ends in the
    // general path and is handled there, not here.
    Object* cached = self != nullptr ? GetWrapperCachedPointer(self) : nullptr;
    const GraphicsPropertyNames::RememberedName* remembered =
        cached != nullptr && name != nullptr ? GraphicsPropertyNames::Remembered(name) : nullptr;
    if (remembered == nullptr)
        return ConvertAndSetFloat(self, name, value);
    // A remembered name implies a non-null cached pointer, because the lookup above is skipped
    // without one. The cast is unchecked and relies on the managed signature, where self is a
    // Material.
    static_cast<Material*>(cached)->SetFloat(remembered->id, value);
}

float GetFloat(MonoObject* self, MonoString* name)
{
    return Receiver<Material>(self).GetFloat(PropertyNameToID(name));
}

MonoBoolean HasProperty(MonoObject* self, MonoString* name)
{
    return Receiver<Material>(self).HasProperty(PropertyNameToID(name));
}

// With searchAllSubShaders false only the first subshader is asked.
MonoString* GetTag(MonoObject* self, MonoString* tag, MonoBoolean searchAllSubShaders, MonoString* defaultValue)
{
    const Material& material = Receiver<Material>(self);
    // The native flag has the opposite sense of the script's: true there means the first subshader
    // only, hence the comparison with zero.
    return StdStringToManaged(material.GetTag(ManagedStringToStdString(tag), searchAllSubShaders == 0,
                                              ManagedStringToStdString(defaultValue)));
}

// Only the destination's sheet changes: its saved values stay as they were.
void Lerp(MonoObject* self, MonoObject* start, MonoObject* end, float t)
{
    // Both sources go through RequireNative before the destination is looked up, so the sheets are
    // touched only once all three materials are in hand.
    Material& from = RequireNative(ManagedToNativeMaterial(start));
    Material& to = RequireNative(ManagedToNativeMaterial(end));
    Material& destination = Receiver<Material>(self);
    const Glazier::PropertySheet& fromSheet = from.GetProperties();
    const Glazier::PropertySheet& toSheet = to.GetProperties();
    // Values of t outside the range are pinned to the ends: 1.5 blends as 1 and -0.2 as 0. The
    // source sheets are references, not copies, so they are read as they are at this moment.
    destination.GetProperties().LerpProperties(fromSheet, toSheet, std::clamp(t, 0.0f, 1.0f));
}

int GetPassCount(MonoObject* self)
{
    return Receiver<Material>(self).GetPassCount();
}

// Makes a pass current for immediate drawing and returns whether there are bindings to draw with.
// An index out of range is logged as an error, while a pass excluded by quality returns false
// silently. Both refusals come before the globals are written, so the previously recorded pass
// stays in place.
MonoBoolean SetPass(MonoObject* self, int pass)
{
    Material& material = Receiver<Material>(self);
    const int passCount = material.GetPassCount();
    // Valid indices run from 0 to passCount - 1: with 3 passes, 2 is accepted while 3 and -1 are
    // refused. A material with no passes refuses every index.
    if (pass < 0 || pass >= passCount)
    {
        LogConsoleMessageString(
            FormatString("Trying to access pass %d, but material '%s' subshader (0) has only %d valid passes.", pass,
                         material.GetName(), passCount),
            0, __FILE__, __LINE__, kLogError);
        return false;
    }
    if (!IsPassAllowedByQuality(pass, material))
        return false;
    LastSetPassShader = material.GetShaderInstanceID();
    // Stored even when null, so that after a failed set RequireScriptPass reports an error instead
    // of handing out the earlier pass's bindings.
    LastSetPassChannels = material.SetPass(pass);
    return LastSetPassChannels != nullptr;
}

int GetRenderQueue(MonoObject* self)
{
    return Receiver<Material>(self).GetRenderQueue();
}

// Fixed by script from now on: the shader's queue no longer applies.
void SetRenderQueue(MonoObject* self, int queue)
{
    Receiver<Material>(self).SetRenderQueue(queue);
}

void CopyPropertiesFromMaterial(MonoObject* self, MonoObject* other)
{
    // A missing source is only logged, unlike in Lerp, and it is tested before the receiver is
    // looked at. The RequireNative further down then merely turns the pointer into a reference.
    if (ManagedToNativeMaterial(other) == nullptr)
    {
        LogConsoleMessage("Trying to copy properties from null material.", 0, __FILE__, __LINE__, kLogError);
        return;
    }
    Material& material = Receiver<Material>(self);
    material.CopyPropertiesFrom(RequireNative(ManagedToNativeMaterial(other)));
}

// The last step of all three ways of creating a material. A null material means that creation
// failed: the wrapper is left unbound and nothing is registered.
void BindCreated(MonoObject* wrapper, Material* material)
{
    if (material == nullptr)
        return;
    RegisterRuntimeCreatedObject(material);
    BindManagedWrapper(wrapper, *material);
}

void CreateWithString(MonoObject* self, MonoString* contents)
{
    Material* material = Material::CreateWithShaderText(ManagedStringToStdString(contents), 0);
    // Building from text brings a shader into being along with the material, so the shader is
    // registered as created at run time too. The other two ways start from an object the script
    // supplied and register just the material.
    if (material != nullptr)
        RegisterRuntimeCreatedObject(material->GetShader());
    BindCreated(self, material);
}

void CreateWithShader(MonoObject* self, MonoObject* shader)
{
    // The source is required before anything is created, because CreateMaterial takes a reference
    // and cannot be given null.
    Shader& source = RequireNative(ManagedToNativeShader(shader));
    BindCreated(self, Material::CreateMaterial(source, 0));
}

void CreateWithMaterial(MonoObject* self, MonoObject* source)
{
    const Material& copied = RequireNative(ManagedToNativeMaterial(source));
    BindCreated(self, Material::CreateCopy(copied, 0));
}

// Joins the class prefix and the method name into one literal, so SetPass is registered as
// "MirunEngine.Material::SetPass". Names with an INTERNAL_CALL_ prefix belong to the managed side
// and must be kept as they are.
#define MATERIAL_CALL(name, function) RegisterBinding<"MirunEngine.Material::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    MATERIAL_CALL(get_shader, &GetShader),
    MATERIAL_CALL(set_shader, &SetShader),
    MATERIAL_CALL(INTERNAL_CALL_SetColor, &SetColor),
    MATERIAL_CALL(GetColor, &GetColor),
    MATERIAL_CALL(SetTexture, &SetTexture),
    MATERIAL_CALL(GetTexture, &GetTexture),
    MATERIAL_CALL(Internal_GetTextureOffset, &GetTexturePlacement<&Material::GetTextureOffset>),
    MATERIAL_CALL(Internal_GetTextureScale, &GetTexturePlacement<&Material::GetTextureScale>),
    MATERIAL_CALL(Internal_GetTexturePivot, &GetTexturePlacement<&Material::GetTexturePivot>),
    MATERIAL_CALL(INTERNAL_CALL_SetTextureOffset, &SetTexturePlacement<&Material::SetTextureOffset>),
    MATERIAL_CALL(INTERNAL_CALL_SetTextureScale, &SetTexturePlacement<&Material::SetTextureScale>),
    MATERIAL_CALL(INTERNAL_CALL_SetMatrix, &SetMatrix),
    MATERIAL_CALL(GetMatrix, &GetMatrix),
    MATERIAL_CALL(SetFloat, &SetFloat),
    MATERIAL_CALL(GetFloat, &GetFloat),
    MATERIAL_CALL(HasProperty, &HasProperty),
    MATERIAL_CALL(GetTag, &GetTag),
    MATERIAL_CALL(Lerp, &Lerp),
    MATERIAL_CALL(get_passCount, &GetPassCount),
    MATERIAL_CALL(SetPass, &SetPass),
    MATERIAL_CALL(get_renderQueue, &GetRenderQueue),
    MATERIAL_CALL(set_renderQueue, &SetRenderQueue),
    MATERIAL_CALL(CopyPropertiesFromMaterial, &CopyPropertiesFromMaterial),
    MATERIAL_CALL(Internal_CreateWithString, &CreateWithString),
    MATERIAL_CALL(Internal_CreateWithShader, &CreateWithShader),
    MATERIAL_CALL(Internal_CreateWithMaterial, &CreateWithMaterial),
};
} // namespace GraphicsMaterialBindings

// The span refers to a constant table with static storage, so it can be kept for as long as the
// program runs.
std::span<const InternalCallRegistration> MaterialRegistrations()
{
    return GraphicsMaterialBindings::kRegistrations;
}

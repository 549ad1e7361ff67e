/*
 * Carries script calls on shaders to the native shader classes. Lookups turn a managed name into a
 * native shader and wrap it, keyword calls change the one global keyword set, and the SetGlobal
 * functions write to one global property sheet shared by all of them. Property names are first
 * turned into IDs by PropertyNameToID, and the sheet is addressed only by those IDs. Except for
 * the per-shader calls, which go through Receiver, the changes are global and not tied to one
 * shader.
 */
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsShaders.h"

#include <string>

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/Camera/ShaderWarmup.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsBindingHelpers.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/InternalCallFrame.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/ReceiverBindingHelpers.h"
#include "Runtime/Geometry/ColorRGBA.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Misc/BuiltinResourceManager.h"
#include "Runtime/Mono/ManagedStrings.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderKeywords.h"

// The internal calls of MirunEngine.Shader: finding shaders, their LOD and
// queue, the global keywords and the global property sheet.

// Named, not anonymous: batched builds merge units, and these names are common.
namespace GraphicsShaderBindings
{
using ReceiverBindingHelpers::Receiver;

// Supplies ManagedToNativeTexture, used by SetGlobalTexture.
DEFINE_MANAGED_TO_NATIVE(Texture)

MonoObject* Find(MonoString* name)
{
    const ScriptMapper* mapper = GetScriptMapper();
    // Before the script mapper exists, the lookup answers null, the name is not even converted.
    return mapper != nullptr ? WrapNativeObject(mapper->FindShader(ManagedStringToStdString(name))) : nullptr;
}

MonoObject* FindBuiltin(MonoString* name)
{
    // The class ID limits the lookup to shaders, so a built-in resource of another type is not
    // asked for by this name.
    return WrapNativeObject(GetBuiltinResourceManager().GetResource(Shader::kClassID, ManagedStringToStdString(name)));
}

MonoBoolean IsSupported(MonoObject* self)
{
    return Receiver<Shader>(self).IsSupported();
}

// A name past the table's 64 keywords gets index 64, which the set ignores.
void EnableKeyword(MonoString* name)
{
    GetGlobalShaderKeywords().Enable(GetOrCreateShaderKeyword(ManagedStringToStdString(name).c_str()));
}

void DisableKeyword(MonoString* name)
{
    // The lookup creates missing keywords, so even disabling a name that was never used can take
    // up one of the table's entries.
    GetGlobalShaderKeywords().Disable(GetOrCreateShaderKeyword(ManagedStringToStdString(name).c_str()));
}

int GetGlobalMaximumLOD()
{
    return Shader::GetGlobalMaximumLOD();
}

void SetGlobalMaximumLOD(int lod)
{
    Shader::SetGlobalMaximumLOD(lod);
}

Glazier::PropertySheet& GlobalSheet()
{
    // The sheet is dereferenced without a check, so the global properties must exist before any
    // SetGlobal call.
    return *Glazier::GetGlobalProperties();
}

void SetGlobalColor(MonoString* name, const ColorRGBAf* color)
{
    // The color is stored as a plain vector, with red, green, blue and alpha in that order as its
    // four components.
    GlobalSheet().SetVector(PropertyNameToID(name), color->r, color->g, color->b, color->a);
}

void SetGlobalFloat(MonoString* name, float value)
{
    GlobalSheet().SetFloat(PropertyNameToID(name), value);
}

void SetGlobalTexture(MonoString* name, MonoObject* texture)
{
    // The texture is required before the sheet is touched, so a missing one leaves the stored
    // value as it was. The sheet is given the texture's address.
    Texture& stored = RequireNative(ManagedToNativeTexture(texture));
    GlobalSheet().SetTexture(PropertyNameToID(name), &stored);
}

void SetGlobalMatrix(MonoString* name, const Matrix4x4f* matrix)
{
    GlobalSheet().SetMatrix(PropertyNameToID(name), *matrix);
}

// Both change only a texture the global sheet already has.
void SetGlobalTexGenMode(MonoString* name, int mode)
{
    if (Glazier::TexEnv* texEnv = GlobalSheet().GetTexEnv(PropertyNameToID(name)))
        texEnv->SetTexGenMode(mode);
}

void SetGlobalTextureMatrixName(MonoString* textureName, MonoString* matrixName)
{
    // The matrix name is turned into an ID only when the texture entry exists; otherwise the call
    // has no effect on the sheet.
    if (Glazier::TexEnv* texEnv = GlobalSheet().GetTexEnv(PropertyNameToID(textureName)))
        texEnv->UseMatrixProperty(PropertyNameToID(matrixName));
}

void Warmup()
{
    WarmupAllShaders();
}

// The name must match the managed method exactly. PropertyToID binds the shared helper directly,
// so script receives the same IDs that the setters above use.
#define SHADER_CALL(name, function) RegisterBinding<"MirunEngine.Shader::" #name, function>

// In the managed class's declaration order.
constexpr InternalCallRegistration kRegistrations[] = {
    SHADER_CALL(Find, &Find),
    SHADER_CALL(FindBuiltin, &FindBuiltin),
    SHADER_CALL(get_isSupported, &IsSupported),
    SHADER_CALL(EnableKeyword, &EnableKeyword),
    SHADER_CALL(DisableKeyword, &DisableKeyword),
    RECEIVER_VALUE_PROPERTY(Shader, Shader, maximumLOD, GetMaximumLOD, SetMaximumLOD),
    SHADER_CALL(get_globalMaximumLOD, &GetGlobalMaximumLOD),
    SHADER_CALL(set_globalMaximumLOD, &SetGlobalMaximumLOD),
    RECEIVER_VALUE_GETTER(Shader, Shader, renderQueue, GetRenderQueue),
    SHADER_CALL(INTERNAL_CALL_SetGlobalColor, &SetGlobalColor),
    SHADER_CALL(SetGlobalFloat, &SetGlobalFloat),
    SHADER_CALL(SetGlobalTexture, &SetGlobalTexture),
    SHADER_CALL(INTERNAL_CALL_SetGlobalMatrix, &SetGlobalMatrix),
    SHADER_CALL(SetGlobalTexGenMode, &SetGlobalTexGenMode),
    SHADER_CALL(SetGlobalTextureMatrixName, &SetGlobalTextureMatrixName),
    SHADER_CALL(PropertyToID, &PropertyNameToID),
    SHADER_CALL(WarmupAllShaders, &Warmup),
};
} // namespace GraphicsShaderBindings

std::span<const InternalCallRegistration> ShaderRegistrations()
{
    return GraphicsShaderBindings::kRegistrations;
}

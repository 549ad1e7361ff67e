/*
 * Resolves property ids to the values and texture environments used for drawing. Float, vector and
 * matrix lookups share the Lookup template and differ in the value type, fallback, built-in tag
 * and two accessors they pass to it. Texture environments have a walk of their own, because a
 * candidate must also hold a texture of the wanted dimension and may name a default to try
 * instead. Values are returned as copies, but an environment is returned by reference, so a caller
 * that changes it changes it for its other users.
 */
#include "External/glazier/Library/PropertyLookup.h"

#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/PropertySheet.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Shaders/FastPropertyName.h"

namespace Glazier
{
namespace
{
// Null without a device; built-in ids then resolve to the fallback.
BuiltinShaderParamValues* Builtins()
{
    return IsGfxDevice() ? &GetGfxDevice().GetBuiltinParamValues() : nullptr;
}

// Looks a value up along the chain; find(sheet) is null when the sheet lacks it
// and builtin(values, index) reads the device's value.
template <class Value, class Find, class Builtin>
Value Lookup(const PropertySheet* props, int id, int& outSource, const Value& fallback, unsigned builtinTag,
             Find find, Builtin builtin)
{
    // A missing id gets its own source code, so callers can tell it from an id that was looked up
    // in vain.
    if (id == -1)
    {
        outSource = kPropertyNoId;
        return fallback;
    }
    if (FastPropertyName::IsBuiltinId(id))
    {
        BuiltinShaderParamValues* values = Builtins();
        // The tag says which built-in table the index belongs to. A matrix id passed to a vector
        // lookup therefore ends as not found instead of indexing the wrong table, and the sheets
        // are not tried for it.
        if (values != nullptr && FastPropertyName::BuiltinTag(id) == builtinTag)
        {
            outSource = kPropertyBuiltin;
            return builtin(*values, FastPropertyName::BuiltinIndex(id));
        }
        outSource = kPropertyNotFound;
        return fallback;
    }
    if (props != nullptr)
        if (const auto* value = find(*props))
        {
            outSource = kPropertyFromSheet;
            return *value;
        }
    if (const PropertySheet* global = GetGlobalProperties())
        if (const auto* value = find(*global))
        {
            outSource = kPropertyFromGlobalSheet;
            return *value;
        }
    outSource = kPropertyNotFound;
    return fallback;
}

// An environment with texture ID 0 has nothing to sample, so it is passed over like a missing one
// and the search goes on.
bool Fits(const TexEnv* env, int dimension)
{
    return env != nullptr && env->GetTextureID() != 0 && (dimension == kTexDimAny || env->GetTexDim() == dimension);
}

TexEnv* BuiltinTexEnv(int id)
{
    BuiltinShaderParamValues* values = Builtins();
    if (values == nullptr || FastPropertyName::BuiltinTag(id) != kBuiltinTexEnvParamTag)
        return nullptr;
    return &values->GetTexEnvParam(FastPropertyName::BuiltinIndex(id));
}

TexEnv* GlobalTexEnv(int id)
{
    const PropertySheet* global = GetGlobalProperties();
    return global != nullptr ? global->GetTexEnv(id) : nullptr;
}
} // namespace

float LookupFloatProperty(const PropertySheet* props, int id, int& outSource)
{
    // Built-in scalars are read from the vector table, as the x component, which is why the vector
    // tag is passed here.
    return Lookup<float>(
        props, id, outSource, 0.0f, kBuiltinVectorParamTag,
        [id](const PropertySheet& sheet) {
            const auto& floats = sheet.GetFloats();
            const auto found = floats.find(id);
            return found != floats.end() ? &found->second : nullptr;
        },
        [](BuiltinShaderParamValues& values, int index) { return values.GetVectorParam(index).x; });
}

Vector4f LookupVectorProperty(const PropertySheet* props, int id, int& outSource)
{
    return Lookup<Vector4f>(
        props, id, outSource, Vector4f(), kBuiltinVectorParamTag,
        [id](const PropertySheet& sheet) {
            const auto& vectors = sheet.GetVectors();
            const auto found = vectors.find(id);
            return found != vectors.end() ? &found->second : nullptr;
        },
        [](BuiltinShaderParamValues& values, int index) { return values.GetVectorParam(index); });
}

Matrix4x4f LookupMatrixProperty(const PropertySheet* props, int id, int& outSource)
{
    return Lookup<Matrix4x4f>(
        props, id, outSource, Matrix4x4f::identity, kBuiltinMatrixParamTag,
        [id](const PropertySheet& sheet) { return sheet.FindMatrix(id); },
        [](BuiltinShaderParamValues& values, int index) { return values.GetMatrixParam(index); });
}

float LookupFloatProperty(const PropertySheet* props, int id)
{
    int source = 0;
    return LookupFloatProperty(props, id, source);
}

Vector4f LookupVectorProperty(const PropertySheet* props, int id)
{
    int source = 0;
    return LookupVectorProperty(props, id, source);
}

Matrix4x4f LookupMatrixProperty(const PropertySheet* props, int id)
{
    int source = 0;
    return LookupMatrixProperty(props, id, source);
}

// Unlike LookupTexEnv, this accepts an environment that has no texture or another dimension, and
// does not follow default names. An environment in props therefore hides the global one of the
// same id even when it is empty.
void LookupTexEnvModes(const PropertySheet* props, int id, int& outDimension, int& outTexGen)
{
    const TexEnv* env = nullptr;
    if (FastPropertyName::IsBuiltinId(id))
        env = BuiltinTexEnv(id);
    else if (id != -1)
    {
        env = props != nullptr ? props->GetTexEnv(id) : nullptr;
        if (env == nullptr)
            env = GlobalTexEnv(id);
    }
    outDimension = env != nullptr ? env->GetTexDim() : -1;
    outTexGen = env != nullptr ? env->GetTexGenMode() : -1;
}

// For an ordinary id the order is the environment in props, the default that environment names,
// the global environment of the same id, then the shared default for the dimension. The first that
// fits wins: if a cube is wanted and props holds a 2D texture, the search moves on to the named
// default.
TexEnv& LookupTexEnv(const PropertySheet* props, int id, int dimension, int& outSource)
{
    if (FastPropertyName::IsBuiltinId(id))
    {
        if (TexEnv* env = BuiltinTexEnv(id); Fits(env, dimension))
        {
            outSource = kPropertyBuiltin;
            return *env;
        }
    }
    else if (id != -1)
    {
        if (TexEnv* env = props != nullptr ? props->GetTexEnv(id) : nullptr)
        {
            if (Fits(env, dimension))
            {
                outSource = kPropertyFromSheet;
                return *env;
            }
            // Reached when props knows the property but its environment does not fit. The default
            // name is followed one step only, to a built-in or a global environment; a default's
            // own default is not consulted.
            const int defaultId = env->GetDefaultNameId();
            if (FastPropertyName::IsBuiltinId(defaultId))
            {
                if (TexEnv* builtin = BuiltinTexEnv(defaultId); Fits(builtin, dimension))
                {
                    outSource = kPropertyBuiltin;
                    return *builtin;
                }
            }
            else if (TexEnv* global = defaultId != -1 ? GlobalTexEnv(defaultId) : nullptr; Fits(global, dimension))
            {
                outSource = kPropertyFromGlobalSheet;
                return *global;
            }
        }
        // Tried both when props lacks the id and when neither its environment nor the named
        // default fitted.
        if (TexEnv* global = GlobalTexEnv(id); Fits(global, dimension))
        {
            outSource = kPropertyFromGlobalSheet;
            return *global;
        }
    }
    outSource = kPropertyNotFound;
    return GetDefaultTexEnv(dimension);
}
} // namespace Glazier

/*
 * Turns the literal-or-property values of a pass into numbers at the time of use. A vector
 * property replaces all four components; otherwise each resolves alone, so one colour can mix
 * literals and float properties.
 */
#include "External/glazier/Library/ShaderValues.h"

#include "External/glazier/Library/PropertyLookup.h"

namespace Glazier
{
float ResolveFloatProperty(const PropertySheet* props, const FloatValue& value)
{
    return value.id == -1 ? value.value : LookupFloatProperty(props, value.id);
}

Vector4f ResolveVectorProperty(const PropertySheet* props, const ColorValue& value)
{
    if (value.vectorId != -1)
        return LookupVectorProperty(props, value.vectorId);
    return Vector4f(ResolveFloatProperty(props, value.components[0]), ResolveFloatProperty(props, value.components[1]),
                    ResolveFloatProperty(props, value.components[2]), ResolveFloatProperty(props, value.components[3]));
}
} // namespace Glazier

#pragma once

#include "Runtime/Geometry/Vector4.h"

namespace Glazier
{
class PropertySheet;

// A float of a pass: the literal value, or (id not -1) read from the float
// property of that id when the pass is used.
struct FloatValue
{
    float value = 0.0f;
    int id = -1;
};

// A colour of a pass: four float values, or (vectorId not -1) the whole
// vector property of that id.
struct ColorValue
{
    FloatValue components[4];
    int vectorId = -1;
};

// Resolved against props, then the global properties and the built-in values.
float ResolveFloatProperty(const PropertySheet* props, const FloatValue& value);
Vector4f ResolveVectorProperty(const PropertySheet* props, const ColorValue& value);
} // namespace Glazier

#pragma once

#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/Geometry/Vector4.h"

namespace Glazier
{
class PropertySheet;
class TexEnv;

// Where a looked-up value came from.
enum PropertySource
{
    kPropertyFromSheet = 0,
    kPropertyFromGlobalSheet = 1,
    kPropertyBuiltin = 2,
    kPropertyNoId = 3,
    kPropertyNotFound = 4
};

// A property's value for drawing: built-in ids from the device, others from
// props, then the global sheet, else the default (zero, or the identity matrix).
float LookupFloatProperty(const PropertySheet* props, int id, int& outSource);
Vector4f LookupVectorProperty(const PropertySheet* props, int id, int& outSource);
Matrix4x4f LookupMatrixProperty(const PropertySheet* props, int id, int& outSource);
float LookupFloatProperty(const PropertySheet* props, int id);
Vector4f LookupVectorProperty(const PropertySheet* props, int id);
Matrix4x4f LookupMatrixProperty(const PropertySheet* props, int id);

// The current dimension and texgen mode of the id's environment; -1 and -1
// when there is none.
void LookupTexEnvModes(const PropertySheet* props, int id, int& outDimension, int& outTexGen);
// The environment to draw with; dimension 5 accepts any. Falls back to the
// default environment of the dimension.
TexEnv& LookupTexEnv(const PropertySheet* props, int id, int dimension, int& outSource);
} // namespace Glazier

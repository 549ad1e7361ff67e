#pragma once

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

// Whether a texture coordinate generation mode reads vertex positions.
inline bool TexGenNeedsPositions(int texGen)
{
    return texGen == kTexGenObject || texGen == kTexGenEyeLinear;
}

// Records a texture unit's coordinate generation and matrix the way both GL ES
// devices keep them. `needsNormals` is the device's own answer, since the
// modes that read normals differ between the devices.
template <class Unit>
void RecordTextureTransform(Unit& unit, int texGen, bool identity, const float matrix[16], bool needsNormals)
{
    unit.needsPositions = TexGenNeedsPositions(texGen);
    unit.needsNormals = needsNormals;
    unit.texGen = texGen;
    unit.matrixIsIdentity = identity;
    if (identity)
        unit.matrix.SetIdentity();
    else
        std::memcpy(unit.matrix.GetPtr(), matrix, sizeof(float) * 16);
}

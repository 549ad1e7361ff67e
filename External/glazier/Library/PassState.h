#pragma once

#include "External/glazier/Library/ShaderValues.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace Glazier
{
class Program;

enum PassProgramSlot
{
    kPassProgramVertex = 1,
    kPassProgramFragment = 2,
    kPassProgramSlotCount = 3
};

// The fixed-function state of a normal pass and its GPU programs. The state
// objects belong to the device; the blend description is kept beside its
// object so that support can be judged before anything is drawn.
struct PassState
{
    BlendDescription blend;
    const BlendStateObject* blendState = nullptr;
    const DepthStateObject* depthState = nullptr;
    const RasterStateObject* rasterState = nullptr;
    FloatValue alphaRef;
    FloatValue shininess;
    bool lighting = false;
    bool alphaToMask = false;
    ColorValue color;
    ColorValue diffuse;
    ColorValue ambient;
    ColorValue specular;
    ColorValue emission;
    bool separateSpecular = false;
    FloatValue fogStart;
    FloatValue fogEnd;
    FloatValue fogDensity;
    ColorValue fogColor;
    // -1: the scene's fog mode.
    int fogMode = -1;
    int colorMaterial = 0;
    // One reference each; slot 0 is never filled.
    Program* programs[kPassProgramSlotCount] = {};
    bool hasProgramErrors = false;
};
} // namespace Glazier

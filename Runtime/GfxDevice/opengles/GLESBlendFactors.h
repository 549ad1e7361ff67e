#pragma once

#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

// A pair of blend factors in ES 1.1 form, or the reason it has none: ES 1.1
// cannot use the source colour as a source factor nor the destination colour
// (or saturated source alpha) as a destination factor.
struct GLESBlendFactors
{
    GLenum source = GL_ONE;
    GLenum destination = GL_ZERO;
    // Null when both factors translate; the destination's fault is named first.
    const char* error = nullptr;
};

// Translates the device's blend-factor enumerations (kBlendZero...).
GLESBlendFactors TranslateBlendFactorsGLES(int source, int destination);

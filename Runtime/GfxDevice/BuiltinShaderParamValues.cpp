#include "Runtime/GfxDevice/BuiltinShaderParamValues.h"

BuiltinShaderParamValues::BuiltinShaderParamValues()
{
    // Lights start at (1, 0, 0, 0) so an unlit shader reads a valid direction.
    for (int light = 0; light < 4; ++light)
        m_Vectors[kBuiltinVectorLightPosition0 + light].x = 1.0f;
}

/*
 * Gives the parse structures their starting values and turns names into property ids through
 * FastPropertyName, so that literals and property references share the same value types.
 */
#include "External/glazier/Compiler/ParserStructures.h"

#include "Runtime/Shaders/FastPropertyName.h"

namespace Glazier
{
int PropertyIdOf(const std::string& name)
{
    return FastPropertyName(name.c_str()).index;
}

ColorValue MakeLiteralColor(float r, float g, float b, float a)
{
    ColorValue color;
    const float components[4] = {r, g, b, a};
    for (int i = 0; i < 4; ++i)
        color.components[i].value = components[i];
    return color;
}

ParserState::ParserState()
{
    // Opaque black, written as literals until the text sets something else.
    color = diffuse = ambient = specular = emission = MakeLiteralColor(0.0f, 0.0f, 0.0f, 1.0f);
    // Fog follows the global fog settings unless a Fog block says otherwise.
    fogStart.id = FastPropertyName("mirun_FogStart").index;
    fogEnd.id = FastPropertyName("mirun_FogEnd").index;
    fogDensity.id = FastPropertyName("mirun_FogDensity").index;
    fogColor.vectorId = FastPropertyName("mirun_FogColor").index;
}

ParserSubProgram::ParserSubProgram()
{
    // Reserves capacity only; the lists start empty and may grow past these counts.
    values.reserve(8);
    matrices.reserve(4);
    textures.reserve(4);
}
} // namespace Glazier

/*
 * Rewrites GLSL text so that a program computes fog. The vertex text gets a fog factor, worked out
 * from gl_Position after the first statement that names it; the fragment text writes to a
 * temporary, which is then blended with the fog colour and copied to the real output. One varying
 * carries the factor between the two. The work is done by text search and not by parsing, and a
 * failed patch can leave the texts changed, so callers pass copies.
 */
#include "Runtime/GfxDevice/opengles20/GlslFogPatch.h"

#include <cstring>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
const char* FogComputation(int fogMode)
{
    switch (fogMode)
    {
    case kFogExp2:
        // Factor 1 means no fog and 0 full fog: with x = 0.5 and z = 2 the product is 1, its
        // square 1 and the factor exp2(-1) = 0.5.
        return "  float _patchFog = _mirun_FogParams.x * gl_Position.z;\n"
               "  _patchFog = _patchFog * _patchFog;\n"
               "  _mirun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    case kFogExp:
        return "  float _patchFog = _mirun_FogParams.y * gl_Position.z;\n"
               "  _mirun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n";
    case kFogLinear:
        return "  _mirun_FogVar = clamp (_mirun_FogParams.z * gl_Position.z + _mirun_FogParams.w, 0.0, 1.0);\n";
    default:
        return "";
    }
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement is not scanned again.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

bool IsBlankOrControl(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool PatchVertex(std::string& text, int fogMode)
{
    text.insert(0, "uniform highp vec4 _mirun_FogParams;\nvarying lowp float _mirun_FogVar;\n");
    std::size_t position = text.find("gl_Position");
    if (position == std::string::npos || !SkipToNextStatement(text, position))
        return false;
    text.insert(position, FogComputation(fogMode));
    return true;
}

bool PatchFragment(std::string& text)
{
    static const char kTemporary[] = "_patchFragColor";
    static const char kDeclaration[] = "lowp vec4 _patchFragColor;\n";
    text.insert(0, "uniform lowp vec4 _mirun_FogColor;\nvarying lowp float _mirun_FogVar;\n");
    std::string output = "gl_FragData[0]";
    std::size_t position = text.find(output);
    if (position == std::string::npos)
    {
        output = "gl_FragColor";
        position = text.find(output);
    }
    if (position == std::string::npos)
        return false;
    // position stays valid, as no match lies before it.
    ReplaceAll(text, output, kTemporary);
    std::size_t end = position;
    if (!SkipToNextStatement(text, end))
        return false;
    // Walks back to the start of the statement, so that the declaration does not land inside it.
    std::size_t start = position;
    while (start > 0 && text[start - 1] != ';' && text[start - 1] != '{')
        --start;
    while (start < text.size() && IsBlankOrControl(text[start]))
        ++start;
    text.insert(start, kDeclaration);
    // end was found before the declaration went in ahead of it, so it moves by the same length.
    end += std::strlen(kDeclaration);
    text.insert(end, "  _patchFragColor.rgb = mix (_mirun_FogColor.rgb, _patchFragColor.rgb, _mirun_FogVar); " +
                         output + " = _patchFragColor;\n");
    return true;
}
} // namespace

bool SkipToNextStatement(const std::string& text, std::size_t& position)
{
    const std::size_t semicolon = text.find(';', position);
    if (semicolon == std::string::npos)
        return false;
    position = semicolon + 1;
    while (position < text.size() && (text[position] == '\r' || text[position] == '\n'))
        ++position;
    return position < text.size();
}

bool PatchGlslForFog(std::string& vertexText, std::string& fragmentText, int fogMode)
{
    return PatchVertex(vertexText, fogMode) && PatchFragment(fragmentText);
}

bool IsArrayUniformName(const char* name, std::size_t length, int arraySize, bool& endsWithZeroIndex)
{
    endsWithZeroIndex = length >= 4 && std::strcmp(name + length - 3, "[0]") == 0;
    return arraySize >= 2 || endsWithZeroIndex;
}

/*
 * Turns a pair of device blend factors into GL ones through two tables, one per position, because
 * ES 1.1 accepts different factors as source and as destination. A marker value in a table, or a
 * number outside it, becomes an error text in the result.
 */
#include "Runtime/GfxDevice/opengles/GLESBlendFactors.h"

#include <array>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"

namespace
{
// Marks a factor ES 1.1 has no form for in that position.
constexpr GLenum kNoFactor = 0xFFFFFFFFu;

using FactorTable = std::array<GLenum, kBlendOneMinusSrcAlpha + 1>;

// Both indexed by kBlendZero...kBlendOneMinusSrcAlpha.
constexpr FactorTable kSourceFactors = {
    GL_ZERO,      GL_ONE,    GL_DST_COLOR,  kNoFactor,          GL_ONE_MINUS_DST_COLOR, GL_SRC_ALPHA,
    kNoFactor,    GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, GL_SRC_ALPHA_SATURATE, GL_ONE_MINUS_SRC_ALPHA};
// Entries 2, 4 and 9 have no form here, while the source table lacks 3 and 6. So source 2 with
// destination 3 translates, but the reverse pair fails.
constexpr FactorTable kDestinationFactors = {
    GL_ZERO,      GL_ONE,    kNoFactor,     GL_SRC_COLOR,       kNoFactor,              GL_SRC_ALPHA,
    GL_ONE_MINUS_SRC_COLOR, GL_DST_ALPHA, GL_ONE_MINUS_DST_ALPHA, kNoFactor, GL_ONE_MINUS_SRC_ALPHA};

GLenum LookupFactor(const FactorTable& table, int factor)
{
    return factor >= 0 && factor < static_cast<int>(table.size()) ? table[static_cast<std::size_t>(factor)]
                                                                   : kNoFactor;
}
} // namespace

GLESBlendFactors TranslateBlendFactorsGLES(int source, int destination)
{
    GLESBlendFactors result;
    const GLenum glSource = LookupFactor(kSourceFactors, source);
    const GLenum glDestination = LookupFactor(kDestinationFactors, destination);
    // On failure the result keeps its defaults, GL_ONE and GL_ZERO, so callers tell the cases
    // apart by error alone.
    if (glDestination == kNoFactor)
        result.error = "Blend mode not supported by OpenGLES! Check destination factor";
    else if (glSource == kNoFactor)
        result.error = "Blend mode not supported by OpenGLES! Check source factor";
    else
    {
        result.source = glSource;
        result.destination = glDestination;
    }
    return result;
}

/*
 * Turns packed combiner words into ES 1.1 texture-environment calls for the active texture unit.
 * SendCombinerWordsGLES compares each word with the unit's cached one and hands a changed word to
 * SendCombiner, which takes the bit fields apart and sends them under the colour or the alpha
 * names. Callers must make the unit active first and pass that same unit's cached words.
 */
#include "Runtime/GfxDevice/opengles/GLESCombiners.h"

#include "Runtime/GfxDevice/opengles/GLESFunctions.h"

namespace
{
constexpr GLint kSources[] = {GL_PREVIOUS, GL_TEXTURE, GL_CONSTANT, GL_PRIMARY_COLOR};
constexpr GLint kColorOperands[] = {GL_SRC_COLOR, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_COLOR, GL_ONE_MINUS_SRC_ALPHA};
// The alpha combiner accepts only alpha operands, so each colour form is replaced by its alpha
// counterpart at the same index.
constexpr GLint kAlphaOperands[] = {GL_SRC_ALPHA, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};
constexpr GLint kOperations[] = {GL_REPLACE,  GL_MODULATE,    GL_ADD,      GL_ADD_SIGNED,
                                 GL_SUBTRACT, GL_INTERPOLATE, GL_DOT3_RGB, GL_DOT3_RGBA};
constexpr std::uint32_t kFirstDot3 = 6;

// The texture-environment names of one combiner (colour or alpha).
struct CombinerNames
{
    GLenum combine;
    GLenum sources[3];
    GLenum operands[3];
    GLenum scale;
    const GLint* operandTable;
};

constexpr CombinerNames kColorNames = {GL_COMBINE_RGB,
                                       {GL_SRC0_RGB, GL_SRC1_RGB, GL_SRC2_RGB},
                                       {GL_OPERAND0_RGB, GL_OPERAND1_RGB, GL_OPERAND2_RGB},
                                       GL_RGB_SCALE,
                                       kColorOperands};
constexpr CombinerNames kAlphaNames = {GL_COMBINE_ALPHA,
                                       {GL_SRC0_ALPHA, GL_SRC1_ALPHA, GL_SRC2_ALPHA},
                                       {GL_OPERAND0_ALPHA, GL_OPERAND1_ALPHA, GL_OPERAND2_ALPHA},
                                       GL_ALPHA_SCALE,
                                       kAlphaOperands};

void SendArgument(const CombinerNames& names, int index, std::uint32_t source, std::uint32_t operand,
                  const GLint* operands)
{
    GLESFunctions& gl = GLES1();
    gl.TexEnvi(GL_TEXTURE_ENV, names.sources[index], kSources[source & 3]);
    gl.TexEnvi(GL_TEXTURE_ENV, names.operands[index], operands[operand & 3]);
}

// For the colour word 0x01010103, bits 8-10 give 1 (GL_MODULATE), the first source is 1
// (GL_TEXTURE), the second is 3 (GL_PRIMARY_COLOR), both operands are 0 (GL_SRC_COLOR) and the
// scale is 1: texture times primary colour.
void SendCombiner(const CombinerNames& names, std::uint32_t word)
{
    GLESFunctions& gl = GLES1();
    gl.TexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_COMBINE);
    if ((word & kCombinerThreeArguments) != 0)
    {
        gl.TexEnvi(GL_TEXTURE_ENV, names.combine, GL_INTERPOLATE);
        // The third argument is always an alpha form.
        SendArgument(names, 2, word >> 8, (word >> 10) & 7, kAlphaOperands);
    }
    else
        gl.TexEnvi(GL_TEXTURE_ENV, names.combine, kOperations[(word >> 8) & 7]);
    SendArgument(names, 0, word >> 16, (word >> 18) & 0x3F, names.operandTable);
    SendArgument(names, 1, word, (word >> 2) & 0x3F, names.operandTable);
    gl.TexEnvf(GL_TEXTURE_ENV, names.scale, static_cast<GLfloat>(word >> 24));
}
} // namespace

bool IsCombinerWordSupportedGLES(std::uint32_t colorWord)
{
    // SendCombiner sends GL_INTERPOLATE for a three-argument word whatever bits 13-14 hold, so
    // words with either bit set have to be turned away before they get there.
    return (colorWord & kCombinerThreeArguments) == 0 || ((colorWord >> 13) & 3) == 0;
}

void SendCombinerWordsGLES(std::uint32_t colorWord, std::uint32_t alphaWord, std::int64_t& cachedColor,
                           std::int64_t& cachedAlpha)
{
    // A 32-bit word widens to a non-negative 64-bit value, so the unknown mark -1 differs from
    // every word, 0xFFFFFFFF included.
    if (colorWord != cachedColor)
    {
        SendCombiner(kColorNames, colorWord);
        cachedColor = colorWord;
    }
    // Bits 8-10 are an operation only in a two-argument word, hence the flag test. In a
    // three-argument word, source 2 with operand 1 would also read as 6 there.
    const bool dot3 = (colorWord & kCombinerThreeArguments) == 0 && ((colorWord >> 8) & 7) >= kFirstDot3;
    if (dot3)
    {
        cachedAlpha = alphaWord;
        return;
    }
    if (alphaWord != cachedAlpha)
    {
        SendCombiner(kAlphaNames, alphaWord);
        cachedAlpha = alphaWord;
    }
}

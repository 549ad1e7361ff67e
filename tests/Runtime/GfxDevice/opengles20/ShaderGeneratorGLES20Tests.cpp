/*
 * Pins down the GLSL text generated from fixed-function state keys, then runs a whole sweep of
 * keys through an external compiler. The first tests build a small key, generate a shader and
 * search it for exact statements, so spacing in the generator's output counts. The comparator test
 * covers which keys may share a shader. The last test needs glslangValidator on the path and fails
 * without it.
 */
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "tests/Runtime/GfxDevice/opengles20/FixedFunctionKeySweep.h"
#include "tests/support/TemporaryDirectory.h"

namespace
{
constexpr int kPrevious = 0;
constexpr int kTextureSource = 1;
constexpr int kModulate = 1;
// The arguments are first source, first operand, second source, second operand and operation, with
// an optional scale last. This word becomes "(texture) * (prev)".
constexpr std::uint32_t kTextureTimesPrevious = MakeCombinerWord(kTextureSource, 0, kPrevious, 0, kModulate);

// Drops the declarations in front of main. A text without "void main()" makes substr throw, which
// fails the test.
std::string MainBody(const std::string& text)
{
    return text.substr(text.find("void main()"));
}

// The search resumes one character after each hit, so overlapping matches count as well: "aa"
// occurs twice in "aaa".
int CountOccurrences(const std::string& text, const std::string& what)
{
    int count = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++count;
    return count;
}

// Everything but the stage count and the two combiner words of stage 0 keeps its default.
FixedFunctionStateKey OneStage(std::uint32_t color, std::uint32_t alpha)
{
    FixedFunctionStateKey key;
    key.stageCount = 1;
    key.colorCombiners[0] = color;
    key.alphaCombiners[0] = alpha;
    return key;
}
} // namespace

TEST(ShaderGeneratorGLES20, AnUnlitPassWithoutStagesPassesTheColourThrough)
{
    // A default key has no lights and no stages, which gives the shortest shaders the generator
    // makes.
    const FixedFunctionStateKey key;
    EXPECT_EQ(MainBody(GenerateFragmentShaderSource(key)),
              "void main()\n{\n    lowp vec4 color = v_color;\n    gl_FragColor = color;\n}\n");
    EXPECT_EQ(GenerateVertexShaderSource(key),
              "uniform highp mat4 glstate_matrix_mvp;\n"
              "attribute highp vec4 _glesVertex;\n"
              "attribute mediump vec3 _glesNormal;\n"
              "attribute lowp vec4 _glesColor;\n"
              "varying lowp vec4 v_color;\n"
              "\nvoid main()\n{\n"
              "    gl_Position = glstate_matrix_mvp * _glesVertex;\n"
              "    vec4 vertexColor = _glesColor;\n"
              "    v_color = vertexColor;\n}\n");
}

TEST(ShaderGeneratorGLES20, LightsAreEvaluatedByKind)
{
    const std::string spots = GenerateVertexShaderSource(LitKey(4, false));
    // The searched text is a call with its "color +=", so the definition of the light function is
    // not counted.
    EXPECT_EQ(CountOccurrences(spots, "color += computeSpotLight(light"), 4);
    EXPECT_NE(spots.find("    highp vec4 eyePosition  = glstate_matrix_modelview0 * _glesVertex;"),
              std::string::npos);
    const std::string directional = GenerateVertexShaderSource(LitKey(2, true));
    EXPECT_EQ(CountOccurrences(directional, "color += computeDirLight(light"), 2);
    // Directional lights need no vertex position in eye space, so that line must be absent. The
    // two spaces before "=" copy the generator's spelling; with one space this check would pass
    // without testing anything.
    EXPECT_EQ(directional.find("eyePosition  ="), std::string::npos);
}

TEST(ShaderGeneratorGLES20, AlphaTestKinds)
{
    FixedFunctionStateKey key;
    // "Always" lets each fragment through and needs no discard at all.
    key.alphaFunction = kFuncAlways;
    EXPECT_EQ(GenerateFragmentShaderSource(key).find("discard"), std::string::npos);
    key.alphaFunction = kFuncNever;
    const std::string never = GenerateFragmentShaderSource(key);
    EXPECT_NE(never.find("uniform lowp float _glesAlphaTestReference;"), std::string::npos);
    // "Never" discards without a condition, yet the reference uniform is still declared.
    EXPECT_NE(never.find("    gl_FragColor = color;\n        discard;\n}"), std::string::npos);
    key.alphaFunction = kFuncGreater;
    // The generated test is the opposite of the state's function because it picks the fragments to
    // drop. With "greater" and a reference of 0.5, an alpha of exactly 0.5 is discarded.
    EXPECT_NE(GenerateFragmentShaderSource(key).find("    if (color.a <=_glesAlphaTestReference)\n        discard;\n"),
              std::string::npos);
}

TEST(ShaderGeneratorGLES20, CombinerStatements)
{
    // Equal colour and alpha words collapse into one rgba statement.
    const std::string same = GenerateFragmentShaderSource(OneStage(kTextureTimesPrevious, kTextureTimesPrevious));
    EXPECT_NE(same.find("        color = (texture).rgba * (prev).rgba;\n"), std::string::npos);

    // A different alpha word splits the stage into an rgb and an a statement. Operation 0 uses the
    // first source only, so the second source's arguments do not show up in the text.
    const std::uint32_t replace = MakeCombinerWord(kTextureSource, 1, 0, 0, 0);
    const std::string split = GenerateFragmentShaderSource(OneStage(kTextureTimesPrevious, replace));
    EXPECT_NE(split.find("        color.rgb = (texture).rgb * (prev).rgb;\n        color.a = (texture).a;\n"),
              std::string::npos);

    std::string dot3Alpha;
    // Operation 6 adds no statement of its own for the alpha target.
    AddTexEnvCombinerCode(dot3Alpha, 0, MakeCombinerWord(kTextureSource, 0, kPrevious, 0, 6), kCombinerTargetAlpha);
    EXPECT_EQ(dot3Alpha, "");

    std::string scaled;
    // Traced through the word: source 2 with operand 2 is one minus the environment colour of
    // stage 3, source 3 with operand 1 is the vertex colour's alpha, operation 2 adds them and the
    // final 2 doubles the sum.
    AddTexEnvCombinerCode(scaled, 3, MakeCombinerWord(2, 2, 3, 1, 2, 2), kCombinerTargetColor);
    EXPECT_EQ(scaled, "        color = ((vec4(1.0) - _glesTextureEnvColor3).rgba + (v_color).aaaa) * float(2.0);\n");
}

TEST(ShaderGeneratorGLES20, KeysDifferingInAlphaFunctionShareTheVertexShader)
{
    FixedFunctionStateKey a;
    FixedFunctionStateKey b;
    b.alphaFunction = kFuncLess;
    // Neither key sorting before the other means they are equivalent, so a map ordered this way
    // holds one vertex shader for both. The fragment and full comparisons must still tell them
    // apart.
    EXPECT_FALSE(FixedFunctionVertexKeyLess()(a, b) || FixedFunctionVertexKeyLess()(b, a));
    EXPECT_TRUE(FixedFunctionFragmentKeyLess()(a, b));
    EXPECT_TRUE(FixedFunctionKeyLess()(a, b));
    // Stage fields past the stage count take no part.
    a.texGen[5] = 3;
    EXPECT_FALSE(FixedFunctionKeyLess()(a, FixedFunctionStateKey()) ||
                 FixedFunctionKeyLess()(FixedFunctionStateKey(), a));
}

namespace
{
// The stream is a temporary, so the file is flushed and closed before the validator opens it. The
// validator picks the shader stage from the extension in name. A tool that cannot be started also
// gives a nonzero status and thus false.
bool Validates(const quorva::test::TemporaryDirectory& folder, const std::string& name, const std::string& text)
{
    const std::string path = folder.file(name);
    std::ofstream(path) << text;
    const std::string command = "glslangValidator " + path + " > " + path + ".log 2>&1";
    return std::system(command.c_str()) == 0;
}
} // namespace

TEST(ShaderGeneratorGLES20, EveryGeneratedShaderIsValidGlslEs100)
{
    quorva::test::TemporaryDirectory folder;
    int index = 0;
    for (const FixedFunctionStateKey& key : SweepKeys())
    {
        // The running index keeps the file names apart, and a failing shader is printed in full so
        // that it can be read without the temporary folder.
        const std::string vertex = GenerateVertexShaderSource(key);
        const std::string fragment = GenerateFragmentShaderSource(key);
        EXPECT_TRUE(Validates(folder, std::to_string(index) + ".vert", vertex)) << vertex;
        EXPECT_TRUE(Validates(folder, std::to_string(index) + ".frag", fragment)) << fragment;
        ++index;
    }
}

/*
 * Checks the text rewriting that GLSL sources go through: cutting out a shader section, renaming
 * builtins, adding fog and reading uniform names. The section cutter and the fog patch change the
 * strings passed to them, so the tests look at both the return value and what is left in the
 * arguments. Expected texts are compared to the last space and newline, which means a purely
 * cosmetic change in the patcher's output fails here too.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/opengles20/GlslFogPatch.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"

namespace
{
// The assignment after gl_Position matters: the fog patch puts its code behind the position
// statement and refuses a text that ends there.
const char kVertex[] = "attribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n  x = 1.0;\n}\n";
const char kFragment[] = "void main() {\n  gl_FragColor = vec4(1.0);\n}\n";
} // namespace

TEST(GlslSections, TextWithoutVertexSectionIsAllCommon)
{
    // The failed VERTEX lookup must leave the text alone, or the FRAGMENT lookup after it would
    // not find its section. The returned body starts with the newline that follows the section
    // name, while the line break after the closing #endif is removed with the section.
    std::string text = "uniform vec4 c;\n#ifdef FRAGMENT\nvoid main() {}\n#endif\n";
    EXPECT_EQ(ExtractGlslSection(text, "VERTEX"), "");
    EXPECT_EQ(ExtractGlslSection(text, "FRAGMENT"), "\nvoid main() {}\n");
    EXPECT_EQ(text, "uniform vec4 c;\n");
}

TEST(GlslSections, NestedIfBlocksStayInTheSection)
{
    // The first #endif closes the inner #ifdef X and the second closes the section, so a search
    // that stopped at the first one would lose "c".
    std::string text = "common\n#ifdef VERTEX\na\n#ifdef X\nb\n#endif\nc\n#endif\nrest\n";
    EXPECT_EQ(ExtractGlslSection(text, "VERTEX"), "\na\n#ifdef X\nb\n#endif\nc\n");
    EXPECT_EQ(text, "common\nrest\n");
}

TEST(GlslSections, UnclosedSectionIsEmpty)
{
    // Without a closing #endif nothing is cut: the result is empty and the text keeps its #ifdef
    // line.
    std::string text = "#ifdef VERTEX\na\n";
    EXPECT_EQ(ExtractGlslSection(text, "VERTEX"), "");
    EXPECT_EQ(text, "#ifdef VERTEX\na\n");
}

TEST(GlslBuiltinNames, KnownNamesMapToTheEngineNames)
{
    EXPECT_STREQ(MapGlslBuiltinName("gl_ModelViewProjectionMatrix"), "glstate_matrix_mvp");
    // The index moves from the brackets to the end of the new name, so [2] becomes a trailing 2. A
    // name the mapping does not know comes back with the same text, as _MainColor does.
    EXPECT_STREQ(MapGlslBuiltinName("_glesLightSource[2].atten"), "mirun_LightAtten2");
    EXPECT_STREQ(MapGlslBuiltinName("gl_TextureMatrix7"), "glstate_matrix_texture7");
    EXPECT_STREQ(MapGlslBuiltinName("_MainColor"), "_MainColor");
}

TEST(GlslFogPatch, ExponentialFogPatchesBothTexts)
{
    std::string vertex = kVertex;
    std::string fragment = kFragment;
    // Mode 2 computes exp2(-(y * z)), clamped to 0..1: with a y parameter of 0.5 and z of 2 the
    // factor is exp2(-1) = 0.5.
    ASSERT_TRUE(PatchGlslForFog(vertex, fragment, 2));
    EXPECT_EQ(vertex, "uniform highp vec4 _mirun_FogParams;\nvarying lowp float _mirun_FogVar;\n"
                      "attribute vec4 _glesVertex;\nvoid main() {\n  gl_Position = _glesVertex;\n"
                      "  float _patchFog = _mirun_FogParams.y * gl_Position.z;\n"
                      "  _mirun_FogVar = clamp (exp2(-_patchFog), 0.0, 1.0);\n  x = 1.0;\n}\n");
    // The shader's own write is redirected to a local, and gl_FragColor is written once after the
    // blend. A fog factor of 1 keeps the shader's colour and 0 gives the pure fog colour.
    EXPECT_EQ(fragment, "uniform lowp vec4 _mirun_FogColor;\nvarying lowp float _mirun_FogVar;\n"
                        "void main() {\n  lowp vec4 _patchFragColor;\n_patchFragColor = vec4(1.0);\n"
                        "  _patchFragColor.rgb = mix (_mirun_FogColor.rgb, _patchFragColor.rgb, _mirun_FogVar); "
                        "gl_FragColor = _patchFragColor;\n}\n");
}

TEST(GlslFogPatch, EdgeCases)
{
    {
        SCOPED_TRACE("nothing after the position statement");
        // The text stops at the semicolon of the position statement, and the patch reports this by
        // returning false.
        std::string vertex = "void main() { gl_Position = v;";
        std::string fragment = kFragment;
        EXPECT_FALSE(PatchGlslForFog(vertex, fragment, 1));
    }
    {
        SCOPED_TRACE("two colour writes: both redirected, blend after the first");
        std::string vertex = kVertex;
        std::string fragment = "void main() {\n  gl_FragColor = a;\n  gl_FragColor = b;\n}\n";
        ASSERT_TRUE(PatchGlslForFog(vertex, fragment, 1));
        // The blend sits directly behind the first write, so the redirected write of b comes later
        // in the text.
        const std::size_t blend = fragment.find("mix (");
        EXPECT_LT(blend, fragment.find("_patchFragColor = b"));
        EXPECT_EQ(fragment.find("gl_FragColor = a"), std::string::npos);
    }
    {
        SCOPED_TRACE("gl_FragData[0] wins over gl_FragColor");
        std::string vertex = kVertex;
        std::string fragment = "void main() {\n  gl_FragColor = a;\n  gl_FragData[0] = b;\n}\n";
        ASSERT_TRUE(PatchGlslForFog(vertex, fragment, 1));
        // Only the gl_FragData[0] write is redirected here; the gl_FragColor write stays as it
        // was.
        EXPECT_NE(fragment.find("gl_FragData[0] = _patchFragColor;"), std::string::npos);
        EXPECT_NE(fragment.find("gl_FragColor = a"), std::string::npos);
    }
    {
        SCOPED_TRACE("fog mode 0 declares but computes nothing");
        std::string vertex = kVertex;
        std::string fragment = kFragment;
        ASSERT_TRUE(PatchGlslForFog(vertex, fragment, 0));
        // The trailing " =" makes the search match an assignment only, because the varying's
        // declaration has the same name followed by a semicolon. The fragment text still gets its
        // blend in this mode.
        EXPECT_EQ(vertex.find("_mirun_FogVar ="), std::string::npos);
        EXPECT_NE(fragment.find("mix ("), std::string::npos);
    }
}

TEST(GlslFogPatch, ArrayUniformNames)
{
    struct Case
    {
        const char* name;
        int size;
        bool array;
        bool zeroIndex;
    };
    // A name counts as an array through a "[0]" suffix or a size above 1. "[0]" alone has no name
    // in front of the suffix and is refused.
    const Case cases[] = {{"lights[0]", 1, true, true}, {"lights", 4, true, false}, {"[0]", 1, false, false},
                          {"plain", 1, false, false}};
    for (const Case& c : cases)
    {
        // Starts as true so that the cases expecting false prove that the function writes the flag
        // itself.
        bool zeroIndex = true;
        EXPECT_EQ(IsArrayUniformName(c.name, std::char_traits<char>::length(c.name), c.size, zeroIndex), c.array)
            << c.name;
        EXPECT_EQ(zeroIndex, c.zeroIndex) << c.name;
    }
}

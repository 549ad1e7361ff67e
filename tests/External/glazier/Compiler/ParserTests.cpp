/*
 * Runs shader text through the parser and checks the tree it builds and the messages it leaves.
 * The helpers wrap a fragment in a minimal shader, parse it and fetch one pass, so a test can
 * concentrate on a few statements. Failure has two levels: a syntax error gives no tree at all,
 * while a milder problem leaves a message beside a usable one. Tests that expect a tree therefore
 * assert it before looking inside. Numbers and property names share the same value fields, where a
 * literal has the id -1.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "External/glazier/Compiler/GlazierParser.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderTags.h"
#include "Runtime/Shaders/FastPropertyName.h"

using namespace Glazier;

namespace
{
std::unique_ptr<ParserShader> Parse(const std::string& text, ShaderErrors& errors, int renderer = 0)
{
    return ParseShaderText(text.data(), text.size(), renderer, errors);
}

// Drops the messages, for tests that look only at the tree.
std::unique_ptr<ParserShader> Parse(const std::string& text)
{
    ShaderErrors errors;
    return Parse(text, errors);
}

// The cast is unchecked, so the pass must be an ordinary one and not a UsePass or GrabPass.
// Indexes that are out of range throw from at().
const ParserPass& PassAt(const ParserShader& shader, std::size_t subShader, std::size_t pass)
{
    return static_cast<const ParserPass&>(*shader.subShaders.at(subShader)->passes.at(pass));
}

// Returns an empty string when there is no message, so the test fails on the comparison instead of
// dereferencing the end.
std::string OnlyMessage(const ShaderErrors& errors)
{
    EXPECT_EQ(errors.GetMessages().size(), 1u);
    return errors.GetMessages().empty() ? std::string() : errors.GetMessages().begin()->text;
}

// Whatever is passed in ends up in pass 0 of subshader 0, which is where the callers look for it.
std::string InPass(const std::string& body)
{
    return "Shader \"T\" { SubShader { Pass { " + body + " } } }";
}
} // namespace

TEST(GlazierParser, ErrorShaderText)
{
    ShaderErrors errors;
    const auto shader = Parse("Shader \"Default\" { SubShader { Tags { \"ForceSupported\" = \"True\" } Pass { Cull Off "
                              "SetTexture [_Dummy] { constantColor (1,0,1,1) combine constant } } } }",
                              errors);
    ASSERT_TRUE(shader);
    EXPECT_TRUE(errors.IsEmpty());
    EXPECT_EQ(shader->name, "Default");
    ASSERT_EQ(shader->subShaders.size(), 1u);
    EXPECT_EQ(shader->subShaders[0]->tags.at(TagNameToID("ForceSupported")), TagNameToID("True"));
    ASSERT_EQ(shader->subShaders[0]->passes.size(), 1u);
    const ParserPass& pass = PassAt(*shader, 0, 0);
    EXPECT_EQ(pass.state.cull, 0);
    ASSERT_EQ(pass.stages.size(), 1u);
    EXPECT_EQ(pass.stages[0].textureId, FastPropertyName("_Dummy").index);
    EXPECT_EQ(pass.stages[0].colorCombiner, 0x01020000u);
    // No separate alpha part follows a comma in the text, so alpha takes the same combiner as
    // colour.
    EXPECT_EQ(pass.stages[0].alphaCombiner, 0x01020000u);
    EXPECT_TRUE(pass.stages[0].hasConstantColor);
    const float expected[4] = {1, 0, 1, 1};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(pass.stages[0].constantColor.components[i].value, expected[i]);
}

// A state item applies to the passes after it in its block and to the blocks nested there, and is
// dropped when the block closes.
TEST(GlazierParser, StateIsScopedToTheFollowingPasses)
{
    const auto shader = Parse("Shader \"T\" { Category { Tags { \"Queue\" = \"Transparent\" } ZWrite Off "
                              "SubShader { Lighting On Pass { Tags { \"Queue\" = \"Geometry\" } } Pass { } "
                              "Cull Front Pass { Lighting Off } } } SubShader { Pass { } } }");
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->subShaders.size(), 2u);
    const ParserPass& first = PassAt(*shader, 0, 0);
    // The pass sets Queue to Geometry itself, but the state keeps the Transparent given by the
    // Category around it.
    EXPECT_EQ(first.state.tags.at(TagNameToID("Queue")), TagNameToID("Transparent"));
    EXPECT_TRUE(first.state.lighting);
    EXPECT_FALSE(first.state.zWrite);
    // Cull Front is written after the first two passes, so they keep the default 2 and only the
    // third gets 1.
    EXPECT_EQ(first.state.cull, 2);
    EXPECT_TRUE(PassAt(*shader, 0, 1).state.lighting);
    EXPECT_EQ(PassAt(*shader, 0, 2).state.cull, 1);
    EXPECT_FALSE(PassAt(*shader, 0, 2).state.lighting);
    // The second subshader lies outside the Category, so ZWrite is back at its default and no tags
    // reach it.
    EXPECT_TRUE(PassAt(*shader, 1, 0).state.zWrite);
    EXPECT_TRUE(shader->subShaders[1]->tags.empty());
}

TEST(GlazierParser, SyntaxErrorsFailTheParse)
{
    // In turn: a subshader without a pass, state after the last pass, text after the closing
    // brace, a word that ColorMask does not take, and a texture property without the braces that
    // must follow its default. Each gives exactly one message.
    for (const char* text : {"Shader \"T\" { SubShader { } }", "Shader \"T\" { SubShader { Pass { } Cull Off } }",
                             "Shader \"T\" { } Pass", "Shader \"T\" { SubShader { Pass { ColorMask Off } } }",
                             "Shader \"T\" { Properties { _T (\"T\", 2D) = \"white\" _C (\"C\", Color) = (1,1,1,1) } }"})
    {
        ShaderErrors errors;
        EXPECT_FALSE(Parse(text, errors)) << text;
        EXPECT_EQ(OnlyMessage(errors), "Parse error: syntax error") << text;
    }
    ShaderErrors errors;
    // The text is also never closed, but the message shows that the parser ran into its depth
    // limit before it reached the end. Deep nesting has to end in an error, not in a stack
    // overflow.
    std::string deep = "Shader \"T\" { ";
    for (int i = 0; i < 3000; ++i)
        deep += "Category { ";
    EXPECT_FALSE(Parse(deep, errors));
    EXPECT_EQ(OnlyMessage(errors), "Parse error: memory exhausted");
}

TEST(GlazierParser, Properties)
{
    const auto shader = Parse("Shader \"T\" { Properties { _C (\"Col\", Color) = (1,0.5,0.25) "
                              "_V (\"Vec\", Float) = (1,2,3,4) _F (\"F\", Float) = 2.5 _R (\"R\", Range(1, 5)) = 3 "
                              "_T (\"Tex\", Cube) = \"black\" { TexGen CubeReflect Matrix [_M] 2D } "
                              "_C2 (\"C2\", Color) = (0,0,0,0) } SubShader { Pass { } } Fallback \"Diffuse\", 1 }");
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->properties.size(), 6u);
    const ParserProperty& color = shader->properties[0];
    EXPECT_EQ(color.type, kParserPropertyColor);
    EXPECT_EQ(color.description, "Col");
    // The colour was given three components, so the fourth is filled in as 1.
    EXPECT_EQ(color.defaults[3], 1.0f);
    // Declared as Float, but four numbers in the default turn it into a vector. The form of the
    // value decides, not the declared word.
    EXPECT_EQ(shader->properties[1].type, kParserPropertyVector);
    EXPECT_EQ(shader->properties[2].type, kParserPropertyFloat);
    EXPECT_EQ(shader->properties[2].defaults[0], 2.5f);
    const ParserProperty& range = shader->properties[3];
    EXPECT_EQ(range.type, kParserPropertyRange);
    // A range keeps its default first, followed by the lower and upper limits: 3, 1, 5.
    EXPECT_EQ(range.defaults[0], 3.0f);
    EXPECT_EQ(range.defaults[1], 1.0f);
    EXPECT_EQ(range.defaults[2], 5.0f);
    const ParserProperty& texture = shader->properties[4];
    EXPECT_EQ(texture.type, kParserPropertyTexture);
    EXPECT_EQ(texture.texture.textureName, "black");
    // The dimension comes from the declared Cube. The 2D inside the braces is accepted and does
    // not change it.
    EXPECT_EQ(texture.texture.dimension, 4);
    EXPECT_EQ(texture.texture.texGenMode, 4);
    EXPECT_EQ(texture.texture.matrixName, "_M");
    // The number after the fallback's name is accepted and does not become part of the name.
    EXPECT_EQ(shader->fallbackName, "Diffuse");
}

TEST(GlazierParser, RenderStateItems)
{
    const auto shader = Parse(InPass("ZTest Greater AlphaTest GEqual [_Cut] Blend SrcAlpha OneMinusSrcAlpha, One Zero "
                                     "BlendOp Sub, Max ColorMask RG Offset -1, 2 Name \"base\" LOD 150.7 "
                                     "Material { Diffuse [_Color] Shininess 0.5 } Fog { Mode Linear Range 1, [_End] } "
                                     "Color (1,2,3) ColorMaterial AmbientAndDiffuse"));
    ASSERT_TRUE(shader);
    const ParserState& state = PassAt(*shader, 0, 0).state;
    EXPECT_EQ(state.zTest, 5);
    EXPECT_EQ(state.alphaTest, 7);
    // A value in brackets is stored as the id of the property to read later, not as a number.
    EXPECT_EQ(state.alphaRef.id, FastPropertyName("_Cut").index);
    // The pair after the comma is for alpha alone: colour gets 5 and 10, alpha gets 1 and 0.
    EXPECT_EQ((std::vector<int> {state.blendSrc, state.blendDst, state.blendSrcAlpha, state.blendDstAlpha}),
              (std::vector<int> {5, 10, 1, 0}));
    EXPECT_EQ(state.blendOp, 1);
    EXPECT_EQ(state.blendOpAlpha, 4);
    EXPECT_EQ(state.colorMask, 12);
    EXPECT_EQ(state.offsetFactor, -1.0f);
    EXPECT_EQ(state.offsetUnits, 2.0f);
    // Pass names are stored in upper case, whatever case the text uses.
    EXPECT_EQ(state.name, "BASE");
    // A LOD written inside a pass belongs to that pass's state and leaves the subshader at 0. Its
    // fraction is cut off, so 150.7 becomes 150.
    EXPECT_EQ(shader->subShaders[0]->lod, 0);
    EXPECT_EQ(state.lod, 150);
    // Numbers too large for an int must stop at its limits, in both directions. A plain cast from
    // such a float would be undefined behaviour.
    const auto huge = Parse(InPass("LOD 99999999999999999999999999999999999999999 "
                                   "Program \"vp\" { SubProgram { Vector -99999999999999999999999999999 [_V] } }"));
    ASSERT_TRUE(huge);
    EXPECT_EQ(PassAt(*huge, 0, 0).state.lod, INT_MAX);
    EXPECT_EQ(PassAt(*huge, 0, 0).programs[kParserProgramVertex]->at(0).values.at(0).index, INT_MIN);
    EXPECT_EQ(state.diffuse.vectorId, FastPropertyName("_Color").index);
    EXPECT_EQ(state.shininess.value, 0.5f);
    EXPECT_EQ(state.fogMode, 1);
    // The start was the literal 1, so it has no property id, while the end was named and has one.
    EXPECT_EQ(state.fogStart.id, -1);
    EXPECT_EQ(state.fogEnd.id, FastPropertyName("_End").index);
    // No density was written, so the value points to the built-in property of this name.
    EXPECT_EQ(state.fogDensity.id, FastPropertyName("mirun_FogDensity").index);
    // Three components were given, so alpha becomes 1, as it does for a colour property.
    EXPECT_EQ(state.color.components[3].value, 1.0f);
    EXPECT_EQ(state.colorMaterial, 2);
}

TEST(GlazierParser, Combiners)
{
    // Pairs each combine expression with its packed words. The top byte is the scale: 01 when none
    // is written, 02 for double and 04 for quad. Colour and alpha differ only in the first case,
    // where a comma gives alpha its own expression. The spelling "+-" and the spaced "+ -" must
    // produce the same operator, 0x0301 in the low bytes for previous and texture.
    const struct
    {
        const char* combine;
        std::uint32_t color;
        std::uint32_t alpha;
    } cases[] = {
        {"texture * primary, texture", 0x01010103u, 0x01050004u},
        {"previous +- texture", 0x01000301u, 0x01000301u},
        {"previous + - texture double", 0x02000301u, 0x02000301u},
        {"previous * texture + constant quad", 0x0400A102u, 0x0400A102u},
        {"texture * primary +- constant", 0x0101C302u, 0x0101C302u},
        {"texture * primary - constant", 0x0101E302u, 0x0101E302u},
        {"texture lerp (texture alpha) previous", 0x01018500u, 0x01018500u},
        {"one - texture dot3 primary alpha", 0x01090607u, 0x01090607u},
        {"texture dot3rgba constant", 0x01010702u, 0x01010702u},
        {"texture - one - primary", 0x0101040Bu, 0x0101040Bu},
    };
    for (const auto& c : cases)
    {
        const auto shader = Parse(InPass(std::string("SetTexture [_T] { combine ") + c.combine + " }"));
        ASSERT_TRUE(shader) << c.combine;
        const ParserTextureStage& stage = PassAt(*shader, 0, 0).stages.at(0);
        EXPECT_EQ(stage.colorCombiner, c.color) << c.combine;
        EXPECT_EQ(stage.alphaCombiner, c.alpha) << c.combine;
    }
}

TEST(GlazierParser, ChannelBindings)
{
    ShaderErrors errors;
    const auto shader =
        Parse(InPass("BindChannels { Bind \"normal\", vertex Bind \"vertex\", vertex Bind \"tangent\", texcoord1 "
                     "Bind \"color\", attr3 }"),
              errors);
    ASSERT_TRUE(shader);
    // Binding normal to the vertex input is refused with a message, but the parse goes on and the
    // other three bindings still take effect.
    EXPECT_EQ(OnlyMessage(errors), "Invalid channel binding (1 to 1)");
    const ChannelBindings& bindings = PassAt(*shader, 0, 0).state.bindings;
    EXPECT_EQ(bindings.GetSourceForInput(kVertexInputVertex), 0);
    EXPECT_EQ(bindings.GetSourceForInput(kVertexInputTexCoord0 + 1), 5);
    EXPECT_EQ(bindings.GetSourceForInput(kVertexInputAttribute0 + 3), 2);

    ShaderErrors unknown;
    // An unknown channel name is worse than a bad pairing: it fails the whole parse.
    EXPECT_FALSE(Parse(InPass("BindChannels { Bind \"bogus\", attr0 }"), unknown));
    EXPECT_EQ(OnlyMessage(unknown), "Parse error: unknown vertex channel 'bogus'");
}

// Only subprograms whose name fits the renderer number are kept, along with those that have no
// name. They stay in the order of the text.
TEST(GlazierParser, ProgramsPickTheRenderersVariants)
{
    const std::string text = InPass("Program \"vp\" { SubProgram \"opengl \" { \"gl\" } SubProgram \"gles \" { "
                                    "Bind \"vertex\" vertex Keywords { \"A\" \"B\" } Vector 3 [_V] "
                                    "ConstBuffer \"cb\" 64 Matrix 0 [_M] 3 SetTexture [_T] 2D SetTexture 4 [_U] Cube "
                                    "\"es\" } SubProgram \"glesdesktop \" { \"desk\" } SubProgram { \"all\" } }");
    ShaderErrors errors;
    const auto gles = Parse(text, errors, 8);
    ASSERT_TRUE(gles);
    EXPECT_TRUE(errors.IsEmpty());
    const ParserProgramList& list = *PassAt(*gles, 0, 0).programs[kParserProgramVertex];
    // The two are "gles " and the unnamed one. "glesdesktop " starts with the same letters but
    // must not be taken for this renderer.
    ASSERT_EQ(list.size(), 2u);
    const ParserSubProgram& program = list[0];
    EXPECT_EQ(program.source, "es");
    EXPECT_EQ(program.bindings.GetSourceForInput(kVertexInputVertex), 0);
    EXPECT_TRUE(program.keywords.IsEnabled(GetOrCreateShaderKeyword("A")));
    EXPECT_TRUE(program.keywords.IsEnabled(GetOrCreateShaderKeyword("B")));
    ASSERT_EQ(program.values.size(), 1u);
    EXPECT_EQ(program.values[0].index, 3);
    // No component count was written for the vector, so it gets all four.
    EXPECT_EQ(program.values[0].components, 4);
    ASSERT_EQ(program.constantBuffers.size(), 1u);
    ASSERT_EQ(program.constantBuffers[0].matrices.size(), 1u);
    // The 3 after the matrix name is its row count. Because the matrix follows a ConstBuffer, it
    // is filed under that buffer and the program's own list stays empty.
    EXPECT_EQ(program.constantBuffers[0].matrices[0].rows, 3);
    EXPECT_TRUE(program.matrices.empty());
    ASSERT_EQ(program.textures.size(), 2u);
    // A SetTexture without a number gets unit 0, while the second one names unit 4 itself.
    EXPECT_EQ(program.textures[0].unit, 0);
    EXPECT_EQ(program.textures[1].unit, 4);
    EXPECT_EQ(program.textures[1].dimension, 4);
    EXPECT_EQ(list[1].source, "all");

    const auto desktop = Parse(text, errors, 10);
    ASSERT_TRUE(desktop);
    const ParserProgramList& desktopList = *PassAt(*desktop, 0, 0).programs[kParserProgramVertex];
    ASSERT_EQ(desktopList.size(), 2u);
    EXPECT_EQ(desktopList[0].source, "desk");
    // Renderer 5 matches none of the names, so only the unnamed subprogram is left. The temporary
    // shader lives until the end of the full expression, long enough for the reference from
    // PassAt.
    EXPECT_EQ(PassAt(*Parse(text, errors, 5), 0, 0).programs[kParserProgramVertex]->size(), 1u);
}

TEST(GlazierParser, ProgramSlotMessages)
{
    ShaderErrors errors;
    const auto shader = Parse(InPass("Program \"vp\" { SubProgram { \"one\" } } Program \"vp\" { SubProgram { \"two\" } } "
                                     "Program \"gp\" { }"),
                              errors);
    ASSERT_TRUE(shader);
    // A second program for the same slot replaces the first and leaves a message.
    EXPECT_EQ(PassAt(*shader, 0, 0).programs[kParserProgramVertex]->at(0).source, "two");
    std::vector<std::string> texts;
    for (const ShaderErrors::Message& message : errors.GetMessages())
        texts.push_back(message.text);
    // The messages are compared in the order of their container, which need not be the order in
    // which the text caused them.
    EXPECT_EQ(texts, (std::vector<std::string> {"Shader program had errors", "Shader program of type 'vp' already exists"}));
    // Errors can be recorded even though a tree was returned, so a non-null result alone does not
    // mean that the shader was free of them.
    EXPECT_TRUE(errors.HasErrors());

    ShaderErrors late;
    // Inside a subprogram the Bind lines have to come before the parameters, as they do in the
    // test above. The other way round is a failed parse.
    EXPECT_FALSE(Parse(InPass("Program \"vp\" { SubProgram { SetTexture [_T] 2D Bind \"vertex\" vertex } }"), late));
}

TEST(GlazierParser, PassKindsAndShaderItems)
{
    const auto shader = Parse("Shader \"T\" { SubShader { Tags { A = B } LOD 200 UsePass \"Diffuse/BASE\" "
                              "GrabPass { Name \"grab\" \"_Grab\" Tags { \"X\" = \"Y\" } } } "
                              "Dependency \"Base\" = \"Diffuse\" Fallback Off }");
    ASSERT_TRUE(shader);
    const ParserSubShader& subShader = *shader->subShaders[0];
    EXPECT_EQ(subShader.lod, 200);
    // Tag names and values may be written without quotes, as A = B is here.
    EXPECT_EQ(subShader.tags.at(TagNameToID("A")), TagNameToID("B"));
    ASSERT_EQ(subShader.passes.size(), 2u);
    // The casts rely on passes keeping their order in the text: the UsePass first, then the
    // GrabPass. The name is kept whole, with the shader before the slash and the pass after it.
    EXPECT_EQ(static_cast<const ParserUsePass&>(*subShader.passes[0]).name, "Diffuse/BASE");
    const auto& grab = static_cast<const ParserGrabPass&>(*subShader.passes[1]);
    EXPECT_EQ(grab.kind, kParserPassGrab);
    // Upper case again for the pass name, while the texture name below keeps its spelling because
    // properties are looked up by it.
    EXPECT_EQ(grab.name, "GRAB");
    EXPECT_EQ(grab.textureName, "_Grab");
    EXPECT_EQ(grab.tags.size(), 1u);
    // Fallback Off is kept as a flag of its own, so it can be told apart from a shader that names
    // no fallback.
    EXPECT_TRUE(shader->fallbackOff);
    ASSERT_EQ(shader->dependencies.size(), 1u);
    EXPECT_EQ(shader->dependencies[0].second, "Diffuse");
}

/*
 * Checks which passes and subshaders survive a build under given device capabilities, and what
 * state a surviving pass sends to the device. Support is judged while the shader is built, so a
 * test sets the capability flags or the device's refusal first, then compiles shader text through
 * Build, and then either inspects the subshader list or calls Apply and reads what the recording
 * device noted. The capabilities and the scene fog mode are global state shared by the tests, so
 * the fixture puts both back afterwards.
 */
#include <gtest/gtest.h>

#include <string>

#include "External/glazier/Compiler/ShaderBuilder.h"
#include "External/glazier/Library/GlazierGlobals.h"
#include "External/glazier/Library/IntShader.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "External/glazier/Library/ShaderPass.h"
#include "External/glazier/Library/SubShader.h"
#include "Runtime/GfxDevice/VertexChannels.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"

using namespace Glazier;

// Shaders built with a recording device installed, so that passes are judged
// against the capabilities each test sets.
class PassSupportTest : public ::testing::Test
{
protected:
    // The copy is taken after the recording device is installed, because m_SavedCaps is declared
    // after scoped and members are initialised in declaration order. The destructor body runs
    // before the members are destroyed, so the capabilities are written back while that device is
    // still in place.
    PassSupportTest() : m_SavedCaps(GetGraphicsCaps()) {}
    ~PassSupportTest() override
    {
        GetGraphicsCaps() = m_SavedCaps;
        SetSceneFogMode(0);
    }

    // Returns null when no shader comes out of the build. The null last argument means there is no
    // lookup for other shaders, so texts passed here should stand on their own, without UsePass or
    // Fallback.
    std::unique_ptr<IntShader> Build(const std::string& text)
    {
        // A test may call Build more than once; starting from an empty list keeps the messages of
        // one call from being counted with those of the next.
        errors = ShaderErrors();
        std::unique_ptr<ParserShader> parsed;
        return ParseShader(text.data(), text.size(), kGfxRendererOpenGLES20, parsed, errors, nullptr);
    }

    static std::string Shader(const std::string& subShaders) { return "Shader \"S\" { " + subShaders + " }"; }

    ScopedRecordingDevice scoped;
    RecordingGfxDevice& device = scoped.device;
    ShaderErrors errors;

private:
    DeviceCaps m_SavedCaps;
};

namespace
{
// Needs colour factors as the source: unsupported without that capability.
const char* const kUnsupportedPass = "Pass { Blend SrcColor Zero }";
} // namespace

// The same unsupported blend gives three results depending on the light mode. A ForwardAdd pass
// takes its whole subshader with it, a VertexLMRGBM pass is removed alone, and a ShadowCaster pass
// is kept but not counted as valid.
TEST_F(PassSupportTest, UnsupportedPassesWithFixedFunction)
{
    GetGraphicsCaps().hasBlendSrcDstColor = false;
    const auto shader = Build(Shader(std::string("SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ForwardAdd\" } "
                                                 "Blend SrcColor Zero } } ") +
                                     "SubShader { Pass { } Pass { Tags { \"LightMode\" = \"VertexLMRGBM\" } "
                                     "Blend SrcColor Zero } Pass { } } "
                                     "SubShader { Pass { Tags { \"LightMode\" = \"ShadowCaster\" } "
                                     "Blend SrcColor Zero } Pass { } }"));
    ASSERT_TRUE(shader);
    const auto& subShaders = shader->GetSubShaders();
    ASSERT_EQ(subShaders.size(), 2u) << "the subshader with an unsupported forward-add pass is dropped";

    // Index 0 is the second subshader of the text, since the first was dropped: three passes less
    // the removed one leaves two, both valid.
    EXPECT_EQ(subShaders[0]->GetPasses().size(), 2u) << "the VertexLMRGBM pass is removed";
    EXPECT_EQ(subShaders[0]->GetValidPassCount(), 2);

    EXPECT_EQ(subShaders[1]->GetPasses().size(), 2u) << "an unsupported shadow pass stays in the list";
    // Two passes are listed but the shadow pass can't run, so the valid count is 1. The two
    // numbers may differ, and code that walks the list can't use the count as its length.
    EXPECT_EQ(subShaders[1]->GetValidPassCount(), 1);
    EXPECT_FALSE(subShaders[1]->HasOnlyShadowPasses());
}

// A pass with no program needs the fixed-function pipeline. Without it the plain passes go, which
// empties the second subshader, while the shadow caster of the first one is kept.
TEST_F(PassSupportTest, WithoutFixedFunctionOnlyShadowPassesRemain)
{
    GetGraphicsCaps().hasFixedFunction = false;
    const auto shader = Build(Shader("SubShader { Pass { } Pass { Tags { \"LightMode\" = \"ShadowCaster\" } } } "
                                     "SubShader { Pass { } }"));
    ASSERT_TRUE(shader);
    ASSERT_EQ(shader->GetSubShaders().size(), 1u) << "a subshader left with no pass at all is dropped";
    const SubShader& subShader = *shader->GetSubShaders()[0];
    EXPECT_TRUE(subShader.HasOnlyShadowPasses());
    ASSERT_EQ(subShader.GetPasses().size(), 1u);
    EXPECT_EQ(subShader.GetPasses()[0]->GetLightMode(), kLightModeShadowCaster);
    // Being kept in the list does not make the shadow pass valid, so a surviving subshader can
    // have one pass and a valid count of 0.
    EXPECT_EQ(subShader.GetValidPassCount(), 0);
}

// A device that refuses the combiners makes the pass unsupported, and as it was the sole pass of
// the sole subshader the build returns null with a single message.
TEST_F(PassSupportTest, RefusedCombinersLeaveNoSubShader)
{
    device.refuseCombiners = true;
    EXPECT_FALSE(Build(Shader("SubShader { Pass { SetTexture [_MainTex] { combine texture } } }")));
    ASSERT_EQ(errors.GetMessages().size(), 1u);
    EXPECT_EQ(errors.GetMessages().begin()->text, "No subshaders can run on this graphics card");

    device.refuseCombiners = false;
    const auto shader = Build(Shader("SubShader { Pass { } }"));
    ASSERT_TRUE(shader);
    Pass& pass = *shader->GetSubShaders()[0]->GetPasses()[0];
    // Read after the build, which has already tested the pass, so that the comparison below
    // measures the second IsSupported call alone.
    const int made = device.combinerSetsMade;
    EXPECT_TRUE(pass.IsSupported(nullptr));
    EXPECT_EQ(device.combinerSetsMade, made) << "combiners are made once per pass";
}

// The capability has to be set before each Build, as it decides there whether the grab pass is
// supported. Applying a grab pass returns null instead of channel bindings, so callers of Apply
// must expect that.
TEST_F(PassSupportTest, GrabPassesNeedRenderTextures)
{
    GetGraphicsCaps().hasRenderToTexture = false;
    EXPECT_FALSE(Build(Shader("SubShader { GrabPass { } }")));
    GetGraphicsCaps().hasRenderToTexture = true;
    const auto shader = Build(Shader("SubShader { GrabPass { \"_Copy\" } }"));
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->GetSubShaders()[0]->GetPasses()[0]->Apply(nullptr), nullptr);
}

// The unlit pass is applied first, so the material count goes from 0 to 1 and the increase can be
// put down to the lit pass. The colours are literals in the text, which lets Apply work here with
// a null property sheet.
TEST_F(PassSupportTest, ApplySendsMaterialOnlyWhenLit)
{
    const auto shader = Build(Shader("SubShader { Pass { Color (1,0,0,1) SetTexture [_MainTex] { combine texture } } "
                                     "Pass { Lighting On Material { Ambient (0.5,0.5,0.5,1) } } }"));
    ASSERT_TRUE(shader);
    Pass& unlit = *shader->GetSubShaders()[0]->GetPasses()[0];
    Pass& lit = *shader->GetSubShaders()[0]->GetPasses()[1];

    const ChannelBindings* bindings = unlit.Apply(nullptr);
    EXPECT_EQ(bindings, &unlit.GetChannels()) << "without a vertex program the pass's own bindings draw";
    EXPECT_EQ(device.materialsSet, 0);
    EXPECT_EQ(device.lastColor, Vector4f(1, 0, 0, 1));
    EXPECT_NE(device.lastCombiners, nullptr) << "no program is active, so the combiners are set";
    EXPECT_NE(device.lastBlend, nullptr);

    lit.Apply(nullptr);
    EXPECT_EQ(device.materialsSet, 1);
    EXPECT_EQ(device.lastMaterialAmbient, Vector4f(0.5f, 0.5f, 0.5f, 1));
}

TEST_F(PassSupportTest, FogFollowsTheSceneUnlessThePassSetsIt)
{
    const auto shader = Build(Shader("SubShader { Pass { } Pass { Fog { Mode Exp2 Density 0.25 } } }"));
    ASSERT_TRUE(shader);
    const auto& passes = shader->GetSubShaders()[0]->GetPasses();
    // Set after the build on purpose: a pass without a Fog block picks up the scene's mode when it
    // is applied, not when it is built.
    SetSceneFogMode(kFogLinear);
    passes[0]->Apply(nullptr);
    EXPECT_EQ(device.lastFog.mode, kFogLinear);
    passes[1]->Apply(nullptr);
    EXPECT_EQ(device.lastFog.mode, kFogExp2);
    EXPECT_FLOAT_EQ(device.lastFog.density, 0.25f);
}

// With no BindChannels block, a pass's vertex inputs are worked out from its lighting state and
// from how each texture gets its coordinates; with one, the written bindings are spread over the
// texture units.
TEST_F(PassSupportTest, DefaultChannelsFollowLightingAndTexGen)
{
    const auto shader = Build(
        "Shader \"S\" { Properties { _Uv (\"\", 2D) = \"white\" {} _Sphere (\"\", 2D) = \"white\" { TexGen SphereMap } "
        "_Object (\"\", 2D) = \"white\" { TexGen ObjectLinear } } SubShader { "
        "Pass { SetTexture [_Object] { combine texture } SetTexture [_Uv] { combine texture } } "
        "Pass { Lighting On ColorMaterial AmbientAndDiffuse SetTexture [_Sphere] { combine texture } } "
        "Pass { BindChannels { Bind \"texcoord\", texcoord } SetTexture [_Uv] { combine texture } "
        "SetTexture [_Sphere] { combine texture } } } }");
    ASSERT_TRUE(shader);
    const auto& passes = shader->GetSubShaders()[0]->GetPasses();
    const auto bit = [](int input) { return 1u << input; };

    // Unit 0 uses _Object and unit 1 uses _Uv, so the mask holds the position and unit 1's input
    // but not unit 0's.
    EXPECT_EQ(passes[0]->GetChannels().GetTargetMask(), bit(kVertexInputVertex) | bit(kVertexInputTexCoord0 + 1))
        << "object-linear generation reads no channel; the second unit reads the first UV set";
    // Sphere mapping needs no UV set, so no texture coordinate bit appears here; the colour bit
    // comes with ColorMaterial.
    EXPECT_EQ(passes[1]->GetChannels().GetTargetMask(),
              bit(kVertexInputVertex) | bit(kVertexInputNormal) | bit(kVertexInputColor));

    // The single "texcoord" binding stands for all units until it is expanded. Unit 0 (_Uv)
    // receives it, unit 1 (_Sphere) does not, and the catch-all entry ends up unbound. The
    // position is bound although the text never lists it.
    const ChannelBindings& expanded = passes[2]->GetChannels();
    EXPECT_EQ(expanded.GetSourceForInput(kVertexInputTexCoord0), kShaderChannelTexCoord0);
    EXPECT_EQ(expanded.GetSourceForInput(kVertexInputTexCoord0 + 1), ChannelBindings::kUnbound)
        << "a unit with coordinate generation gets no UV set";
    EXPECT_EQ(expanded.GetSourceForInput(kVertexInputTexCoordAll), ChannelBindings::kUnbound);
    EXPECT_EQ(expanded.GetSourceForInput(kVertexInputVertex), kShaderChannelVertex);

    // The union of the three passes: normal and colour come from the second, unit 0 from the third
    // and unit 1 from the first.
    EXPECT_EQ(shader->GetSubShaders()[0]->GetChannelMask(),
              bit(kVertexInputVertex) | bit(kVertexInputNormal) | bit(kVertexInputColor) |
                  bit(kVertexInputTexCoord0) | bit(kVertexInputTexCoord0 + 1));
}

TEST_F(PassSupportTest, UsedPropertiesAndStageMatrix)
{
    const auto shader = Build("Shader \"S\" { Properties { _Color (\"\", Color) = (1,1,1,1) _Shine (\"\", Float) = 1 "
                              "_Tex (\"\", 2D) = \"white\" {} } SubShader { Pass { Color [_Color] "
                              "Material { Shininess [_Shine] } SetTexture [_Tex] { Matrix [_Rot] combine texture } "
                              "} Pass { Color [_Color] } } }");
    ASSERT_TRUE(shader);
    const SubShader& subShader = *shader->GetSubShaders()[0];
    std::vector<int> named;
    // Built-in ids are skipped so that the comparison covers just the names written in the shader
    // text.
    for (int id : subShader.GetUsedProperties())
        if (!FastPropertyName::IsBuiltinId(id))
            named.push_back(id);
    // _Color is read by both passes but listed once, and _Shine comes before it although the text
    // names _Color first. The order is part of the check, so a change in the order of collection
    // fails here.
    const std::vector<int> expected = {FastPropertyName("_Shine").index, FastPropertyName("_Color").index,
                                       FastPropertyName("_Rot").index};
    EXPECT_EQ(named, expected) << "each id once, in the order the passes read them";

    const auto props = shader->CreatePropertySheet();
    // _Rot is missing from the Properties block, yet naming it as the stage's matrix is enough to
    // stop the environment from being an identity placement.
    const TexEnv& env = subShader.GetPasses()[0]->GetStageTexEnv(0, props.get());
    EXPECT_FALSE(env.IsIdentity()) << "the stage's matrix property replaces the placement";
    // Has to follow GetStageTexEnv: it shows that applying the matrix did not write into the
    // environments shared by other stages.
    EXPECT_TRUE(GetDefaultTexEnv(2).IsIdentity() && GetDefaultTexEnv(5).IsIdentity())
        << "shared default environments keep their own placement";
    int dimension = 0;
    int texGen = 0;
    // Results come back through the two reference arguments. Dimension 2 is the value the scanner
    // gives the 2D keyword.
    subShader.GetPasses()[0]->QueryStageTexGen(0, dimension, texGen, props.get());
    EXPECT_EQ(dimension, 2);
    EXPECT_EQ(texGen, 0);
}

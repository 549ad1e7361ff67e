/*
 * Checks how the OpenGL ES 1.1 device turns engine state into GL calls, and that repeated state
 * sends nothing. A test sets state on the fixture's device and reads the calls the recording table
 * wrote down, often clearing that log first so that only the next step is compared. The device
 * keeps its own picture of GL state, so the tests that loop over cases invalidate it before each
 * case. The graphics caps and the GL function table are global, and some tests edit them in place
 * to pose as other hardware.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "External/glazier/Library/PassTextureStage.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "Runtime/GfxDevice/RenderLoopHooks.h"
#include "Runtime/GfxDevice/opengles/GLESCombiners.h"
#include "Runtime/GfxDevice/opengles/GLESExtensions.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/GfxDevice/opengles/GLESDeviceFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Uses one factor pair for both colour and alpha, and leaves the alpha test off unless a function
// is given, so a test can vary one thing at a time.
const BlendStateObject* Blend(GfxDevice& device, int source, int destination, int alphaTest = kFuncDisabled)
{
    BlendDescription blend;
    blend.srcBlend = blend.srcBlendAlpha = source;
    blend.dstBlend = blend.dstBlendAlpha = destination;
    blend.alphaTest = alphaTest;
    return device.CreateBlendState(blend);
}

bool Contains(const std::vector<std::string>& calls, const std::string& call)
{
    // Compares whole entries, so an expected call must spell out all its arguments. The tests use
    // RecordingGLES::Matching where just the name or the first arguments matter.
    return std::find(calls.begin(), calls.end(), call) != calls.end();
}
} // namespace

// The recording table answers null for every string but the extensions, so the renderer and the
// version have to fall back to a placeholder text.
TEST_F(GLESDeviceFixture, CreationAnnouncesTheDeviceAndNamesWhatGLLeftUnsaid)
{
    EXPECT_NE(creationOutput.find("Creating OpenGLES1.x graphics device\n"), std::string::npos);
    EXPECT_NE(creationOutput.find("Renderer: <unknown>\n"), std::string::npos);
    EXPECT_EQ(device->GetRenderer(), kGfxRendererOpenGLES);
    EXPECT_EQ(GetGraphicsCaps().versionString, "<unknown>");
    EXPECT_EQ(GetGraphicsCaps().maxTextureSize, 1024);
}

// ES 1.1 has no source colour as a source factor and no destination colour as a destination
// factor. The second case pairs two bad factors, and the destination message must still appear.
TEST_F(GLESDeviceFixture, BlendFactorsES11LacksTurnBlendingOffWithTheirMessage)
{
    const struct
    {
        int source;
        int destination;
        const char* message;
    } cases[] = {
        {kBlendSrcColor, kBlendZero, "Blend mode not supported by OpenGLES! Check source factor"},
        {kBlendSrcColor, kBlendDstColor, "Blend mode not supported by OpenGLES! Check destination factor"},
    };
    for (const auto& c : cases)
    {
        // Forgets the cached blend state so that the second case sends its Disable too. The log is
        // cleared afterwards, so calls made by the invalidation itself would not count.
        device->InvalidateState();
        Calls().clear();
        LogCapture log;
        device->SetBlendState(Blend(*device, c.source, c.destination), 0.0f);
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
        EXPECT_TRUE(Contains(Calls(), Call("Disable", GL_BLEND)));
        EXPECT_TRUE(RecordingGLES::Matching("BlendFunc").empty());
    }
}

TEST_F(GLESDeviceFixture, BlendStateIsSentOnceAndOnlyWhatChanged)
{
    const BlendStateObject* alpha = Blend(*device, kBlendSrcAlpha, kBlendOneMinusSrcAlpha);
    device->SetBlendState(alpha, 0.0f);
    EXPECT_TRUE(Contains(Calls(), Call("BlendFunc", GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA)));
    EXPECT_TRUE(Contains(Calls(), Call("Enable", GL_BLEND)));
    Calls().clear();
    device->SetBlendState(alpha, 0.0f);
    EXPECT_TRUE(Calls().empty());
    // One and Zero give source x 1 + destination x 0, which is the source itself, so blending can
    // be switched off. The whole log is compared, so an extra BlendFunc would fail the test.
    device->SetBlendState(Blend(*device, kBlendOne, kBlendZero), 0.0f);
    EXPECT_EQ(Calls(), std::vector<std::string> {Call("Disable", GL_BLEND)});
}

TEST_F(GLESDeviceFixture, NearZeroAlphaTestIsDroppedOnPowerVROnly)
{
    for (bool powerVR : {true, false})
    {
        // Flipping the flag on a live device is enough to change the outcome. The cached state is
        // dropped next, because the second pass applies an equal state again.
        GetGraphicsCaps().isPvrGpu = powerVR;
        device->InvalidateState();
        Calls().clear();
        device->SetBlendState(Blend(*device, kBlendOne, kBlendZero, kFuncGreater), 0.005f);
        const bool sent = !RecordingGLES::Matching("AlphaFunc").empty();
        EXPECT_EQ(sent, !powerVR);
        EXPECT_EQ(Contains(Calls(), Call("Disable", GL_ALPHA_TEST)), powerVR);
    }
    // Each pass clears the log, so only the second one, without PowerVR, is left here. 516 is
    // GL_GREATER (0x0204).
    EXPECT_EQ(RecordingGLES::Matching("AlphaFunc"), std::vector<std::string> {"AlphaFunc 516 0.005"});
}

TEST_F(GLESDeviceFixture, SpotAngleBecomesCutOffAndExponent)
{
    LightParams spot;
    // A w of 1 makes this a light with a place; GL reads a w of 0 as a direction, which has no
    // cone.
    spot.position[3] = 1.0f;
    spot.spotAngle = 60.0f;
    device->SetLight(0, spot);
    // GL measures the cutoff from the cone's axis to its edge, so the full angle of 60 degrees is
    // sent as 60 / 2 = 30. The trailing dot is how the log writes a whole float.
    EXPECT_TRUE(Contains(Calls(), "Lightf " + std::to_string(GL_LIGHT0) + " " + std::to_string(GL_SPOT_CUTOFF) + " 30."));
    EXPECT_TRUE(
        Contains(Calls(), "Lightf " + std::to_string(GL_LIGHT0) + " " + std::to_string(GL_SPOT_EXPONENT) + " 12."));
}

TEST_F(GLESDeviceFixture, ANewLightColourResendsPositionAndColourButNotAttenuation)
{
    LightParams point;
    point.position[3] = 1.0f;
    point.quadAtten = 0.25f;
    point.color[0] = 1.0f;
    device->SetLight(1, point);
    // Drops the calls of the first, full setup, so that only what the changed green value causes
    // is counted.
    Calls().clear();
    point.color[1] = 1.0f;
    device->SetLight(1, point);
    EXPECT_EQ(RecordingGLES::Matching("Lightfv").size(), 4u); // position, diffuse, specular, black ambient
    // The trailing space keeps the four Lightfv entries from matching. An empty result shows that
    // the attenuation was not sent again, and the missing Enable that the light was already on.
    EXPECT_TRUE(RecordingGLES::Matching("Lightf ").empty());
    EXPECT_TRUE(RecordingGLES::Matching("Enable").empty());
}

TEST_F(GLESDeviceFixture, RepeatedStateSendsNothing)
{
    device->SetTexture(0, 7, kTexDim2D);
    device->DisableFog();
    Calls().clear();
    device->SetTexture(0, 7, kTexDim2D);
    device->DisableFog();
    // A bias must not reach GL on this device either, however large it is.
    device->SetTextureBias(0, 1e6f);
    EXPECT_TRUE(Calls().empty());
}

TEST_F(GLESDeviceFixture, ImmediateTrianglesAreCountedPerFlush)
{
    device->ImmediateBegin(kPrimitiveTriangles);
    // 84 triangles take 84 x 3 = 252 vertices, so a batch goes out inside the loop and ends on a
    // triangle boundary. The 253rd vertex waits for ImmediateEnd, which makes the second call; it
    // counts as a vertex though it completes no triangle.
    for (int i = 0; i < 253; ++i)
        device->ImmediateVertex(float(i), 0, 0);
    EXPECT_EQ(device->GetFrameStats().drawCalls.calls, 1);
    EXPECT_EQ(device->GetFrameStats().drawCalls.tris, 84);
    device->ImmediateEnd();
    EXPECT_EQ(device->GetFrameStats().drawCalls.calls, 2);
    EXPECT_EQ(device->GetFrameStats().drawCalls.verts, 253);
}

TEST_F(GLESDeviceFixture, CombinerWordsGoToTheTextureEnvironmentOnce)
{
    device->ApplyCombinerWords(1, kTextureTimesPrimary, kTextureTimesPrimaryAlpha);
    const std::vector<std::string> calls = Calls();
    // Selecting the unit has to come first, or the environment calls after it would land on
    // whichever unit was active.
    EXPECT_EQ(calls.front(), Call("ActiveTexture", GL_TEXTURE1));
    EXPECT_TRUE(Contains(calls, Call("TexEnvi", GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE)));
    EXPECT_TRUE(Contains(calls, Call("TexEnvi", GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE)));
    EXPECT_TRUE(Contains(calls, Call("TexEnvi", GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PRIMARY_COLOR)));
    EXPECT_TRUE(Contains(calls, Call("TexEnvi", GL_TEXTURE_ENV, GL_OPERAND0_ALPHA, GL_SRC_ALPHA)));
    EXPECT_TRUE(Contains(calls, "TexEnvf " + std::to_string(GL_TEXTURE_ENV) + " " + std::to_string(GL_RGB_SCALE) + " 1."));
    Calls().clear();
    device->ApplyCombinerWords(1, kTextureTimesPrimary, kTextureTimesPrimaryAlpha);
    EXPECT_TRUE(Calls().empty());

    // After a dot3 colour operation the alpha word is recorded, not sent.
    device->ApplyCombinerWords(1, 0x01010603u, 0x01050004u);
    // In 0x01010603 the bits from 8 up hold operation 6, the dot product. The next check leaves
    // out the last argument of the call, so it rules out every alpha operation and not just one.
    EXPECT_TRUE(Contains(Calls(), Call("TexEnvi", GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_DOT3_RGB)));
    EXPECT_TRUE(RecordingGLES::Matching(Call("TexEnvi", GL_TEXTURE_ENV, GL_COMBINE_ALPHA)).empty());
}

TEST_F(GLESDeviceFixture, OnlyInterpolationOfTheThreeArgumentOperationsIsDrawn)
{
    // The word of a default stage has to pass, or a stage nobody set up could not be drawn. The
    // other two words both have bit 15 set and differ only in bit 13 (0x2000): clear is accepted,
    // set is refused.
    EXPECT_TRUE(IsCombinerWordSupportedGLES(Glazier::PassTextureStage().colorCombiner));
    EXPECT_TRUE(IsCombinerWordSupportedGLES(0x01018603u));
    EXPECT_FALSE(IsCombinerWordSupportedGLES(0x0101A603u));
}

TEST_F(GLESDeviceFixture, IdentityTextureMatricesAreLoadedOnceButEyeLinearEveryDraw)
{
    device->SetTexture(0, 3, kTexDim2D);
    device->SetTextureTransform(0, kTexDim2D, kTexGenNone, true, Matrix4x4f::identity.GetPtr());
    device->PrepareDrawState(false);
    EXPECT_EQ(RecordingGLES::Matching("LoadIdentity").size(), 1u);
    Calls().clear();
    // Nothing has changed since the draw before, so the identity matrix already loaded is not sent
    // again.
    device->PrepareDrawState(false);
    EXPECT_TRUE(Calls().empty());

    // Eye-linear coordinates are made from the vertex position and depend on the view, so they
    // need the position channel and a fresh matrix for each draw. Two draws give two LoadMatrixf
    // calls, though nothing was set in between.
    device->SetTextureTransform(0, kTexDim2D, kTexGenEyeLinear, true, Matrix4x4f::identity.GetPtr());
    EXPECT_TRUE(device->IsPositionRequiredForTexGen(0));
    EXPECT_TRUE(device->IsPositionRequiredForTexGenAny());
    device->PrepareDrawState(false);
    device->PrepareDrawState(false);
    EXPECT_EQ(RecordingGLES::Matching("LoadMatrixf").size(), 2u);
    // Leaving the matrix mode on the texture stack would send later modelview changes to the wrong
    // matrix.
    EXPECT_EQ(Calls().back(), Call("MatrixMode", GL_MODELVIEW));
}

TEST_F(GLESDeviceFixture, ShadersAreRefusedAndNormalizationFollowsTheMode)
{
    LogCapture log;
    device->SetShaders(nullptr, nullptr, nullptr);
    EXPECT_EQ(log.Count(), 0u);
    device->SetNormalizationAndTransformFlip(kNormalizationScale, false);
    // The full log is compared, so this also shows that setting three null shaders sent nothing to
    // GL.
    EXPECT_EQ(Calls(), (std::vector<std::string> {Call("Enable", GL_RESCALE_NORMAL), Call("Disable", GL_NORMALIZE)}));
    Calls().clear();
    device->SetNormalizationAndTransformFlip(kNormalizationScale, true);
    // Only the flip differs from the call before, so the two normalization calls are not repeated.
    EXPECT_EQ(Calls(), std::vector<std::string> {Call("FrontFace", GL_CCW)});
}

TEST_F(GLESDeviceFixture, CombinerSetsApplyTheirStagesAndSwitchOffTheUnitsPastThem)
{
    Glazier::PassTextureStage stages[3];
    EXPECT_EQ(device->CreateTextureCombiners(3, stages, nullptr), nullptr); // more stages than units
    Glazier::PropertySheet cubeSheet;
    // The stage refers to its texture by property name and the sheet gives that name a cube
    // texture, so creation can refuse the set before anything is drawn.
    stages[0].textureId = FastPropertyName("_Cube").index;
    cubeSheet.SetTexture(stages[0].textureId, nullptr).SetTextureInternal(4, kTexDimCUBE, nullptr, nullptr, false);
    EXPECT_EQ(device->CreateTextureCombiners(1, stages, &cubeSheet), nullptr); // ES 1.1 has no cube maps
    // 0x01010100 reads as scale 1, first source 1 (texture), operation 1 (modulate) and second
    // source 0 (previous stage). The alpha word is the same with operand 1 for both sources, which
    // adds 0x00040004.
    stages[0].colorCombiner = 0x01010100u; // texture modulated with the previous stage
    stages[0].alphaCombiner = 0x01050104u;
    TextureCombinerSet* set = device->CreateTextureCombiners(1, stages, nullptr);
    ASSERT_NE(set, nullptr);

    // Gives unit 1 a texture, so that applying the one-stage set has something to switch off
    // there.
    device->SetTexture(1, 9, kTexDim2D);
    Calls().clear();
    device->SetTextureCombiners(set, nullptr);
    EXPECT_TRUE(Contains(Calls(), Call("TexEnvi", GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE)));
    EXPECT_TRUE(Contains(Calls(), Call("Disable", GL_TEXTURE_2D))); // unit 1 is past the set
    EXPECT_EQ(Calls().back(), Call("ActiveTexture", GL_TEXTURE0));
    Calls().clear();
    device->SetTextureCombiners(set, nullptr);
    EXPECT_TRUE(Calls().empty());
    // Takes the pointer by reference and nulls it, so the caller is not left holding a deleted
    // set.
    device->DeleteTextureCombiners(set);
    EXPECT_EQ(set, nullptr);
}

namespace
{
// A render loop with its state caching on.
class CachingRenderLoop final : public RenderLoopHooks
{
public:
    bool IsRenderStateCachingOn() override { return true; }
};
} // namespace

TEST_F(GLESDeviceFixture, RepeatedCombinersRebindWhatChangedUnlessALoopCaches)
{
    Glazier::PassTextureStage stage;
    stage.textureId = FastPropertyName("_MainTex").index;
    TextureCombinerSet* set = device->CreateTextureCombiners(1, &stage, nullptr);
    ASSERT_NE(set, nullptr);
    Glazier::PropertySheet sheet;
    // Rewrites the same sheet entry in place, so the device is handed the same set and sheet each
    // time and only the texture inside differs.
    auto bindTexture = [&](int id)
    { sheet.SetTexture(stage.textureId, nullptr).SetTextureInternal(id, kTexDim2D, nullptr, nullptr, false); };
    const std::vector<std::string> bindsSecond = {Call("BindTexture", GL_TEXTURE_2D, 6)};

    bindTexture(5);
    device->SetTextureCombiners(set, &sheet);
    // The material's texture changes between two draws of the pass.
    bindTexture(6);
    Calls().clear();
    // Comparing just the set and sheet pointers would skip this call and draw with texture 5.
    device->SetTextureCombiners(set, &sheet);
    EXPECT_EQ(RecordingGLES::Matching("BindTexture"), bindsSecond);
    // An upload between two draws leaves its texture bound on unit 0.
    const std::uint8_t texel[4] = {};
    // Binds texture 8 without going through the combiner set. If the next call did not bind again,
    // the draw would sample 8 instead of 6.
    device->UploadTexture2D(8, kTexDim2D, texel, 4, 1, 1, kTexFormatRGBA32, 1, true, 0, 0, 0);
    Calls().clear();
    device->SetTextureCombiners(set, &sheet);
    EXPECT_EQ(RecordingGLES::Matching("BindTexture"), bindsSecond);

    // Inside a caching loop the repeat is skipped, as the loop promises nothing changed.
    CachingRenderLoop loop;
    // The hooks refer to the loop, which is declared first and therefore outlives them.
    ScopedHooks<RenderLoopHooks> caching(&loop);
    bindTexture(5);
    Calls().clear();
    // The sheet holds texture 5 by now, yet the device does not look at it. A loop that changes
    // textures between draws of one set must therefore not report caching.
    device->SetTextureCombiners(set, &sheet);
    EXPECT_TRUE(RecordingGLES::Matching("BindTexture").empty());
    device->DeleteTextureCombiners(set);
}

TEST_F(GLESDeviceFixture, CapabilitiesFollowTheRendererAndTheExtensions)
{
    // The table holds plain function pointers, so the lambda captures nothing and answers from
    // string literals. The vendor gets null, hence the placeholder expected below.
    GLES1().GetString = [](GLenum name) -> const GLubyte* {
        const char* text = name == GL_RENDERER     ? "PowerVR SGX 535"
                           : name == GL_EXTENSIONS ? "GL_OES_depth24 GL_IMG_texture_compression_pvrtc "
                                                     "GL_OES_vertex_array_object GL_IMG_texture_npot"
                                                   : nullptr;
        return reinterpret_cast<const GLubyte*>(text);
    };
    // Writing a non-zero name is what makes vertex array objects count as present; the extension
    // string alone does not.
    GLES1().GenVertexArraysOES = [](GLsizei, GLuint* names) { names[0] = 1; };
    // Extensions are remembered once read, so they have to be forgotten before the caps are filled
    // from the new string.
    ForgetGLExtensions();
    testing::internal::CaptureStdout();
    FillCapsGLES();
    const std::string output = testing::internal::GetCapturedStdout();
    const DeviceCaps& caps = GetGraphicsCaps();
    EXPECT_NE(output.find("Renderer: PowerVR SGX 535\n"), std::string::npos);
    EXPECT_NE(output.find("Vendor:   <unknown>\n"), std::string::npos);
    EXPECT_TRUE(caps.isPvrGpu);
    EXPECT_TRUE(caps.has24DepthForFBO);
    EXPECT_TRUE(caps.hasVertexArrayObjects);
    EXPECT_EQ(caps.npotSupport, 1);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatPVRTC_RGBA4]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatDXT5]);
    EXPECT_FALSE(caps.supportsTextureFormat[kTexFormatARGB32]);
    EXPECT_TRUE(caps.supportsTextureFormat[kTexFormatBGRA32]);
    EXPECT_EQ(caps.shaderCaps, 6);
    EXPECT_EQ(caps.maxTexCoords, 2);
    EXPECT_FALSE(caps.hasCubeMaps);
}

// A driver may list the extension for ES 1.1 yet make no objects there.
TEST_F(GLESDeviceFixture, VertexArrayObjectsCountOnlyWhenTheContextMakesOne)
{
    RecordingGLES::Extensions() = "GL_OES_vertex_array_object";
    ForgetGLExtensions();
    testing::internal::CaptureStdout();
    // The recording table's GenVertexArraysOES writes no name, so the attempt to make an object
    // fails even though the extension is listed.
    FillCapsGLES();
    testing::internal::GetCapturedStdout();
    EXPECT_FALSE(GetGraphicsCaps().hasVertexArrayObjects);
}

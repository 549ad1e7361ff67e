// These tests draw for real: an ES 2.0 context on Mesa's surfaceless
// platform, read back with glReadPixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>

#include "Classes/GLSurface.h"
#include "External/glazier/Library/ChannelBindings.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/VBO.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/VBOGLES20.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
// The surface and the viewport are both 64 by 64, so the tests sample the middle at pixel (32, 32)
// and a corner outside the triangle at (2, 61).
constexpr int kSize = 64;

// One text holds both stages, each under its own define. The vertex colour passes through
// unchanged, so a pixel read back can be compared directly with the colour the test supplied.
const char kColoredProgram[] = "!!GLES\n"
                               "varying lowp vec4 v_color;\n"
                               "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "attribute vec4 _glesColor;\n"
                               "uniform mat4 glstate_matrix_mvp;\n"
                               "void main() {\n"
                               "  gl_Position = glstate_matrix_mvp * _glesVertex;\n"
                               "  v_color = _glesColor;\n"
                               "}\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "void main() {\n"
                               "  gl_FragColor = v_color;\n"
                               "}\n"
                               "#endif\n";

using Pixel = std::array<int, 4>;

// A triangle in object space around the centre; the projection doubles it.
const float kTriangle[3][3] = {{-0.5f, -0.5f, 0.0f}, {0.5f, -0.5f, 0.0f}, {0.0f, 0.5f, 0.0f}};
} // namespace

// Gives each test a fresh device on a surface already cleared to opaque black. A program or buffer
// made by a test has to be unbound or deleted before the test body ends, because the device
// outlives the body and goes away in TearDown.
class GLES20PixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The surface has to be installed first, since InitializeGfxDevice makes its context on
        // it.
        InstallGLSurfaceDevice(kSize, kSize);
        // Stdout is captured around the initialization alone, to keep the creation message for a
        // later check. The capture ends before the assertion, so a failed start does not leave it
        // running. A failed assertion here makes gtest skip the test body but still run TearDown.
        testing::internal::CaptureStdout();
        const bool made = InitializeGfxDevice();
        m_Console = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made) << "no EGL context on the surfaceless platform";
        GfxDevice& device = GetGfxDevice();
        device.SetViewport(0, 0, kSize, kSize);
        // With this scale the corners of kTriangle at -0.5 and 0.5 land on -1 and 1 in clip space,
        // so the triangle spans the whole viewport.
        Matrix4x4f doubled;
        doubled.SetScale(Vector3f(2.0f, 2.0f, 1.0f));
        device.SetProjectionMatrix(doubled.GetPtr());
        // Alpha is 1, so a pixel that no draw touches reads back as {0, 0, 0, 255}.
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kGfxClearAll, black, 1.0f, 0);
    }
    void TearDown() override
    {
        // The reverse of the SetUp order: the device goes while its surface is still installed.
        DestroyGfxDevice();
        UninstallGLSurfaceDevice();
    }

    // Reads a one by one block and widens the bytes to int, which gtest prints as numbers rather
    // than characters when a comparison fails.
    static Pixel ReadPixel(int x, int y)
    {
        std::uint8_t rgba[4] = {};
        GetGfxDevice().ReadbackPixelsRGBA(x, y, 1, 1, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }
    // The caller owns the result. The collected errors are dropped on return, so a test learns of
    // a failed compile by asking the program whether it is supported.
    static std::unique_ptr<Glazier::SubProgram> MakeProgram(const char* text)
    {
        ShaderErrors errors;
        return std::unique_ptr<Glazier::SubProgram>(Glazier::SubProgram::Create(text, errors));
    }

    std::string m_Console;
};

TEST_F(GLES20PixelTest, DeviceIsCreatedAndClears)
{
    EXPECT_NE(m_Console.find("Creating OpenGLES2.0 graphics device\n"), std::string::npos);
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES20);
    const float red[4] = {1, 0, 0, 1};
    GetGfxDevice().Clear(kGfxClearColor, red, 1.0f, 0);
    EXPECT_EQ(ReadPixel(kSize / 2, kSize / 2), (Pixel {255, 0, 0, 255}));
}

TEST_F(GLES20PixelTest, AuthoredProgramDrawsThroughImmediateMode)
{
    auto program = MakeProgram(kColoredProgram);
    ASSERT_NE(program->GetGpuProgram(), nullptr);
    ASSERT_TRUE(program->GetGpuProgram()->IsSupported());
    GfxDevice& device = GetGfxDevice();
    device.SetShaders(program.get(), nullptr, nullptr);
    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    for (const auto& vertex : kTriangle)
        device.ImmediateVertex(vertex[0], vertex[1], vertex[2]);
    device.ImmediateEnd();
    // Pixel (32, 32) lies almost at the clip-space origin, where the triangle is half as wide as
    // its base, so it is well inside.
    EXPECT_EQ(ReadPixel(kSize / 2, kSize / 2), (Pixel {0, 255, 0, 255}));
    // Pixel (2, 61) maps to about (-0.92, 0.92). At that height the triangle reaches only about
    // 0.04 to either side of the middle, so the clear colour must remain.
    EXPECT_EQ(ReadPixel(2, kSize - 3), (Pixel {0, 0, 0, 255}));
    // The program is destroyed when this body returns, before TearDown destroys the device, so the
    // device must not be left pointing at it.
    device.SetShaders(nullptr, nullptr, nullptr);
}

TEST_F(GLES20PixelTest, AuthoredProgramDrawsThroughAMeshBuffer)
{
    auto program = MakeProgram(kColoredProgram);
    ASSERT_TRUE(program->GetGpuProgram()->IsSupported());
    const std::uint8_t colors[3][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    const std::uint16_t indices[3] = {0, 1, 2};
    VertexBufferData data;
    // The channels are plain pointers into arrays owned by the test, which stay alive for the
    // whole body.
    data.channels[kShaderChannelVertex] = kTriangle;
    data.channels[kShaderChannelColor] = colors;
    data.vertexCount = 3;
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 3;

    GfxDevice& device = GetGfxDevice();
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(indexData);
    device.SetShaders(program.get(), nullptr, nullptr);
    vbo->DrawVBO(program->GetChannels(), 0, 3, 0, 1, 0, 3, 0);
    EXPECT_EQ(ReadPixel(kSize / 2, kSize / 2), (Pixel {0, 0, 255, 255}));
    device.SetShaders(nullptr, nullptr, nullptr);
    // The buffer goes back to the device that created it while the context still exists.
    device.DeleteVBO(vbo);
}

TEST_F(GLES20PixelTest, RewritesOfAMappedDynamicBufferAreDrawn)
{
    // A context without mapping fails the test here, because the rewrites below would otherwise
    // not exercise a mapped buffer.
    ASSERT_TRUE(GetGLES20Caps().hasBufferMapping) << "the context maps no buffer ranges";
    auto program = MakeProgram(kColoredProgram);
    ASSERT_TRUE(program->GetGpuProgram()->IsSupported());
    const std::uint8_t blue[3][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    const std::uint16_t indices[3] = {0, 1, 2};
    VertexBufferData data;
    data.channels[kShaderChannelVertex] = kTriangle;
    data.channels[kShaderChannelColor] = blue;
    data.vertexCount = 3;
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 3;

    GfxDevice& device = GetGfxDevice();
    VBO* vbo = device.CreateVBO();
    // The stream mode is chosen before the first upload, which creates the buffers that the
    // rewrites rotate through.
    vbo->SetVertexStreamMode(1);
    // The first upload is blue, a colour that none of the rewrites uses. Reading blue later would
    // mean that stale vertices were drawn.
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(indexData);
    device.SetShaders(program.get(), nullptr, nullptr);
    // Each rewrite lands in the next of the rotating buffers; every one is
    // written whole, as the skinning does.
    const std::uint8_t colours[4][4] = {{255, 0, 0, 255}, {0, 255, 0, 255}, {255, 255, 0, 255}, {0, 255, 255, 255}};
    // Four rewrites are one more than the three buffers of the dynamic stream mode, so at least
    // one buffer is written a second time.
    for (const auto& colour : colours)
    {
        VertexStreamPointers mapped;
        ASSERT_TRUE(vbo->MapVertexStream(mapped));
        for (int vertex = 0; vertex < 3; ++vertex)
        {
            // Both channels step by the same stride from their own start pointers, so vertex 2
            // lies two strides past the first. Each vertex takes 12 bytes of position and 4 of
            // colour.
            auto* position = static_cast<std::uint8_t*>(mapped.channels[kShaderChannelVertex]) + vertex * mapped.stride;
            auto* colourBytes = static_cast<std::uint8_t*>(mapped.channels[kShaderChannelColor]) + vertex * mapped.stride;
            std::memcpy(position, kTriangle[vertex], sizeof(kTriangle[vertex]));
            std::memcpy(colourBytes, colour, 4);
        }
        // GL refuses to draw from a buffer that is still mapped, so the unmap has to come before
        // the draw.
        vbo->UnmapVertexStream();
        // Without this clear, a draw that produced nothing would leave the previous turn's
        // triangle in place.
        device.Clear(kGfxClearAll, std::array<float, 4> {0, 0, 0, 1}.data(), 1.0f, 0);
        vbo->DrawVBO(program->GetChannels(), 0, 3, 0, 1, 0, 3, 0);
        EXPECT_EQ(ReadPixel(kSize / 2, kSize / 2), (Pixel {colour[0], colour[1], colour[2], 255}));
        // The positions were rewritten too, so the corner shows that the triangle kept its shape.
        EXPECT_EQ(ReadPixel(2, kSize - 3), (Pixel {0, 0, 0, 255}));
    }
    device.SetShaders(nullptr, nullptr, nullptr);
    device.DeleteVBO(vbo);
}

TEST_F(GLES20PixelTest, UniformArraysAndSamplersAreRegistered)
{
    // The shader reads elements 0 and 3. Using the highest element keeps the linker from reporting
    // a shorter array.
    auto program = MakeProgram("!!GLES\n"
                               "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "uniform vec4 _Offsets[4];\n"
                               "void main() { gl_Position = _glesVertex + _Offsets[0] + _Offsets[3]; }\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "uniform sampler2D _MainTex;\n"
                               "uniform sampler2D _Detail;\n"
                               "void main() { gl_FragColor = texture2D(_MainTex, vec2(0.5)) * "
                               "texture2D(_Detail, vec2(0.5)); }\n"
                               "#endif\n");
    ASSERT_TRUE(program->GetGpuProgram()->IsSupported());
    // Uniform locations belong to one linked program, so the parameters and the GL program have to
    // come from the same variant for the comparison to mean anything.
    GpuProgramParameters& params = program->GetParams(0);
    const unsigned glProgram = static_cast<GlslGpuProgramGLES20*>(program->GetGpuProgram())->GetGLProgram(0);
    for (int element = 0; element < 4; ++element)
    {
        // The engine and GL spell an element differently: element 2 is the property "_Offsets2"
        // but the GLSL name "_Offsets[2]". Both must lead to the same location.
        const std::string name = "_Offsets" + std::to_string(element);
        const GpuProgramParameters::ValueParameter* param = params.FindVectorParam(FastPropertyName(name.c_str()).index);
        ASSERT_NE(param, nullptr) << name;
        const std::string glslName = "_Offsets[" + std::to_string(element) + "]";
        EXPECT_EQ(param->index, GLES2().GetUniformLocation(glProgram, glslName.c_str())) << name;
    }
    ASSERT_EQ(params.GetTextureParams().size(), 2u);
    for (int unit = 0; unit < 2; ++unit)
    {
        // Starts at -1, which is no texture unit, so a query that writes nothing cannot pass for
        // unit 0.
        GLint sampler = -1;
        GLES2().GetUniformiv(glProgram, params.GetTextureParams()[unit].index, &sampler);
        EXPECT_EQ(sampler, unit);
    }
}

TEST_F(GLES20PixelTest, AttributeBeyondTheDeviceLimitFailsTheProgram)
{
    const int saved = GetGLES20Caps().maxVertexAttribs;
    // The program has just two attributes, so a plain count would fit a limit of 3. Texture
    // coordinate 0 sits in slot 3, however, and a limit of 3 leaves only slots 0 to 2.
    GetGLES20Caps().maxVertexAttribs = 3;
    LogCapture log;
    auto program = MakeProgram("!!GLES\n"
                               "#ifdef VERTEX\n"
                               "attribute vec4 _glesVertex;\n"
                               "attribute vec4 _glesMultiTexCoord0;\n"
                               "void main() { gl_Position = _glesVertex + _glesMultiTexCoord0; }\n"
                               "#endif\n"
                               "#ifdef FRAGMENT\n"
                               "void main() { gl_FragColor = vec4(1.0); }\n"
                               "#endif\n");
    // The limit matters only while the program is built. It is put back before the checks because
    // the caps are shared.
    GetGLES20Caps().maxVertexAttribs = saved;
    EXPECT_TRUE(log.Contains("Shader uses too many vertex attributes for this platform"));
    EXPECT_FALSE(program->GetGpuProgram()->IsSupported());
}

TEST_F(GLES20PixelTest, FoggedDrawsBuildTheFogVariant)
{
    auto program = MakeProgram(kColoredProgram);
    auto* glsl = static_cast<GlslGpuProgramGLES20*>(program->GetGpuProgram());
    FogParams fog;
    fog.mode = kFogExp;
    fog.density = 0.5f;
    // The fog is set on the device first, because the apply call below is given no fog mode of its
    // own.
    GetGfxDevice().EnableFog(fog);
    EXPECT_EQ(glsl->ApplyGlslProgram(nullptr), kFogExp);
    // GL never uses 0 as the name of a program, so a nonzero name shows that the variant was
    // created.
    EXPECT_NE(glsl->GetGLProgram(kFogExp), 0u);
    // Asking for a variant that already exists has to give the same mode again.
    EXPECT_EQ(glsl->CompileFogVariant(kFogExp), kFogExp);
}

TEST_F(GLES20PixelTest, FullLinearFogPaintsTheFogColour)
{
    // Linear fog whose start equals its end has no range: the factor is 0
    // everywhere and every pixel takes the fog colour.
    auto program = MakeProgram(kColoredProgram);
    GfxDevice& device = GetGfxDevice();
    FogParams fog;
    // Start and end keep their default values, which this test relies on being equal.
    fog.mode = kFogLinear;
    fog.color[0] = 1.0f;
    fog.color[3] = 1.0f;
    device.EnableFog(fog);
    device.SetShaders(program.get(), nullptr, nullptr);
    device.ImmediateBegin(kPrimitiveTriangles);
    device.ImmediateColor(0.0f, 1.0f, 0.0f, 1.0f);
    for (const auto& vertex : kTriangle)
        device.ImmediateVertex(vertex[0], vertex[1], vertex[2]);
    device.ImmediateEnd();
    // The vertices are green, so red here can come only from the fog colour.
    EXPECT_EQ(ReadPixel(kSize / 2, kSize / 2), (Pixel {255, 0, 0, 255}));
    device.SetShaders(nullptr, nullptr, nullptr);
}

TEST_F(GLES20PixelTest, TextureIDsChosenByTheEngineBindAsGLNames)
{
    // Texture IDs come from the engine's own counter, never from
    // glGenTextures; the context Mesa hands out must accept them.
    GLES20Functions& gl = GLES2();
    // GL keeps an error until it is read. This clears an earlier one, so the check below speaks
    // for the bind and the upload alone.
    gl.GetError();
    // In ES 2.0 the first bind of an unused name creates the texture. A context that demanded
    // generated names would raise an error here.
    GetGfxDevice().SetTexture(0, 4242, kTexDim2D);
    const std::uint8_t red[4] = {255, 0, 0, 255};
    // The upload goes to whatever is bound, so it also shows that the texture is usable as
    // storage.
    gl.TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, red);
    EXPECT_EQ(gl.GetError(), static_cast<GLenum>(GL_NO_ERROR));
    GetGfxDevice().DeleteTexture(4242);
}

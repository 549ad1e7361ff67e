// Fixed-function passes drawn for real through the generated programs, on
// Mesa's surfaceless ES 2.0 context.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "Classes/GLSurface.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles20/FixedFunctionProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/GfxDevice/opengles20/GpuProgramsGLES20.h"
#include "Runtime/GfxDevice/opengles20/ShaderGeneratorGLES20.h"
#include "tests/Runtime/GfxDevice/opengles20/FixedFunctionKeySweep.h"

namespace
{
constexpr int kFixedFunctionTargetSize = 32;
using RgbaBytes = std::array<int, 4>;
} // namespace

// Gives each test a device and a surface of its own. The exact cache counts checked below rely on
// the shader caches starting empty.
class FixedFunctionPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The surface has to be in place before the device is made on it, and TearDown undoes the
        // two in reverse order. Creation prints, so its output is captured, and the capture ends
        // before the assertion can report a failure.
        InstallGLSurfaceDevice(kFixedFunctionTargetSize, kFixedFunctionTargetSize);
        testing::internal::CaptureStdout();
        const bool made = InitializeGfxDevice();
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made) << "no EGL context on the surfaceless platform";
        GfxDevice& device = GetGfxDevice();
        device.SetViewport(0, 0, kFixedFunctionTargetSize, kFixedFunctionTargetSize);
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kGfxClearAll, black, 1.0f, 0);
        // Null shaders select the fixed-function path, where the device draws with programs it
        // generates from the current state.
        device.SetShaders(nullptr, nullptr, nullptr);
    }
    void TearDown() override
    {
        DestroyGfxDevice();
        UninstallGLSurfaceDevice();
    }

    // A quad over the whole target in the vertex colour.
    static void DrawQuad(float r, float g, float b)
    {
        // Corners from -1 to 1 cover the whole target as long as no matrix is set, which holds for
        // the tests here.
        GfxDevice& device = GetGfxDevice();
        device.ImmediateBegin(kPrimitiveQuads);
        device.ImmediateColor(r, g, b, 1.0f);
        device.ImmediateVertex(-1, -1, 0);
        device.ImmediateVertex(1, -1, 0);
        device.ImmediateVertex(1, 1, 0);
        device.ImmediateVertex(-1, 1, 0);
        device.ImmediateEnd();
    }

    static RgbaBytes ReadCentre()
    {
        std::uint8_t rgba[4] = {};
        // Reads the one pixel at 32 / 2 = 16 in both directions, far from the quad's edges. The
        // bytes are widened to int so that a failed comparison prints numbers.
        GetGfxDevice().ReadbackPixelsRGBA(kFixedFunctionTargetSize / 2, kFixedFunctionTargetSize / 2, 1, 1, rgba);
        return RgbaBytes{rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    static void SetAlphaTest(int function)
    {
        BlendDescription blend;
        blend.alphaTest = function;
        GfxDevice& device = GetGfxDevice();
        // The reference of 0.5 lies below the alpha of 1 that DrawQuad uses.
        device.SetBlendState(device.CreateBlendState(blend), 0.5f);
    }
};

TEST_F(FixedFunctionPixelTest, AnUnlitPassDrawsTheVertexColour)
{
    DrawQuad(0.0f, 1.0f, 0.0f);
    EXPECT_EQ(ReadCentre(), (RgbaBytes{0, 255, 0, 255}));
}

TEST_F(FixedFunctionPixelTest, AlphaTestNeverDrawsNothingAndSharesTheVertexShader)
{
    SetAlphaTest(kFuncAlways);
    DrawQuad(0.0f, 0.0f, 1.0f);
    // The red quad must leave no trace, so the blue one stays visible. The alpha test is part of
    // the fragment shader, so the new function adds a fragment shader and a program while the
    // vertex shader is reused.
    SetAlphaTest(kFuncNever);
    DrawQuad(1.0f, 0.0f, 0.0f);
    EXPECT_EQ(ReadCentre(), (RgbaBytes{0, 0, 255, 255}));
    const FixedFunctionCacheSizes sizes = GetFixedFunctionCacheSizes();
    EXPECT_EQ(sizes.vertexShaders, 1u);
    EXPECT_EQ(sizes.fragmentShaders, 2u);
    EXPECT_EQ(sizes.programs, 2u);

    // A reload has to empty the program cache, so that no program made before it is used
    // afterwards.
    GetGfxDevice().ReloadResources();
    EXPECT_EQ(GetFixedFunctionCacheSizes().programs, 0u);
}

TEST_F(FixedFunctionPixelTest, EveryGeneratedProgramOfTheSweepLinksOnMesa)
{
    GLES20Functions& gl = GLES2();
    int index = 0;
    for (const FixedFunctionStateKey& key : SweepKeys())
    {
        const unsigned vertex = gl.CreateShader(GL_VERTEX_SHADER);
        const unsigned fragment = gl.CreateShader(GL_FRAGMENT_SHADER);
        // The index tells which key of the sweep failed. EXPECT does not stop the loop, so one run
        // reports every failing key.
        EXPECT_TRUE(CompileGlslShader(vertex, GenerateVertexShaderSource(key))) << index;
        EXPECT_TRUE(CompileGlslShader(fragment, GenerateFragmentShaderSource(key))) << index;
        const unsigned program = gl.CreateProgram();
        // Attribute locations take effect at link time, so they have to be bound before
        // LinkProgram.
        BindFixedAttributeLocations(program);
        gl.AttachShader(program, vertex);
        gl.AttachShader(program, fragment);
        gl.LinkProgram(program);
        // Starts as false, so a query that writes nothing counts as a failed link.
        GLint linked = GL_FALSE;
        gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
        EXPECT_EQ(linked, GL_TRUE) << index;
        gl.DeleteProgram(program);
        gl.DeleteShader(vertex);
        gl.DeleteShader(fragment);
        ++index;
    }
}

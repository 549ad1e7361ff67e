// These tests draw for real: an ES 1.1 context on Mesa's surfaceless
// platform, read back with glReadPixels.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Classes/GLSurface.h"
#include "Runtime/Geometry/Matrix4x4.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/opengles/GLESFunctions.h"
#include "Runtime/GfxDevice/opengles/GfxDeviceGLES.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles/GLESDeviceFixture.h"

namespace
{
constexpr int kTargetSize = 32;
constexpr int kTextureID = 11;

using PixelRGBA = std::array<int, 4>;

// A quad covering the whole target (identity matrices).
const float kFullScreenQuad[4][3] = {{-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}};

::testing::AssertionResult IsNear(const PixelRGBA& actual, const PixelRGBA& expected)
{
    // Allows a difference of 2 out of 255 per channel, since products of colours may be rounded
    // differently by different drivers. The first channel outside that is reported.
    for (int i = 0; i < 4; ++i)
        if (std::abs(actual[static_cast<std::size_t>(i)] - expected[static_cast<std::size_t>(i)]) > 2)
            return ::testing::AssertionFailure() << "channel " << i << " is " << actual[static_cast<std::size_t>(i)]
                                                 << ", not " << expected[static_cast<std::size_t>(i)];
    return ::testing::AssertionSuccess();
}
} // namespace

// Gives each test its own surface and device, cleared to opaque black, so that no GL state passes
// from one test to the next.
class GLESPixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        InstallGLSurfaceDevice(kTargetSize, kTargetSize, 1);
        testing::internal::CaptureStdout();
        const bool made = InitializeGfxDevice();
        // The capture ends before the assertion, so a failed start does not leave standard output
        // redirected for later tests.
        m_Console = testing::internal::GetCapturedStdout();
        // A fatal failure in SetUp makes gtest skip the test body, so no test draws without a
        // device. TearDown still runs.
        ASSERT_TRUE(made) << "no ES 1.1 context on the surfaceless platform";
        GfxDevice& device = GetGfxDevice();
        device.SetViewport(0, 0, kTargetSize, kTargetSize);
        const float black[4] = {0, 0, 0, 1};
        device.Clear(kGfxClearAll, black, 1.0f, 0);
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp: the device goes first, while the surface it was
        // created on is still installed.
        DestroyGfxDevice();
        UninstallGLSurfaceDevice();
    }

    static PixelRGBA ReadPixel(int x, int y)
    {
        // Starts as zeros, so a readback that writes nothing gives alpha 0 and cannot pass for the
        // opaque black of the clear.
        std::uint8_t rgba[4] = {};
        GetGfxDevice().ReadbackPixelsRGBA(x, y, 1, 1, rgba);
        return {rgba[0], rgba[1], rgba[2], rgba[3]};
    }

    std::string m_Console;
};

TEST_F(GLESPixelTest, ForcedES11DeviceIsCreatedAndClears)
{
    EXPECT_NE(m_Console.find("Creating OpenGLES1.x graphics device\n"), std::string::npos);
    EXPECT_EQ(GetGfxDevice().GetRenderer(), kGfxRendererOpenGLES);
    const float red[4] = {1, 0, 0, 1};
    GetGfxDevice().Clear(kGfxClearColor, red, 1.0f, 0);
    // Compared exactly, because 0 and 1 map to 0 and 255 without rounding.
    EXPECT_EQ(ReadPixel(kTargetSize / 2, kTargetSize / 2), (PixelRGBA {255, 0, 0, 255}));
}

// What the capability probe asks of a real driver (framebuffer forms, vertex
// array objects) may be refused; the refusal must not stay behind for the
// frame code's checks to report against a call of their own.
TEST_F(GLESPixelTest, TheCapabilityProbeLeavesNoErrorBehind)
{
    // glGetError returns a recorded error and clears it, so this has to be the first query after
    // SetUp.
    EXPECT_EQ(GLES1().GetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(GLESPixelTest, CombinedTextureTimesPrimaryIsTheProductOfBoth)
{
    // The cast is unchecked and is right only because these tests run on the ES 1.1 device. The
    // concrete type is needed for the call that sets the combiner words directly.
    auto& device = static_cast<GfxDeviceGLES&>(GetGfxDevice());
    // A single texel means that every texture coordinate samples the same colour, so the expected
    // product is the same over the whole quad.
    const std::uint8_t texel[4] = {200, 100, 60, 255};
    device.UploadTexture2D(kTextureID, kTexDim2D, texel, 4, 1, 1, kTexFormatRGBA32, 1, true, 0, 0, 0);
    device.SetTextureParams(kTextureID, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    device.SetTexture(0, kTextureID, kTexDim2D);
    device.ApplyCombinerWords(0, kTextureTimesPrimary, kTextureTimesPrimaryAlpha);

    device.ImmediateBegin(kPrimitiveQuads);
    // Colour and texture coordinate are current values that apply to the vertices that follow, so
    // they must be set before the loop.
    device.ImmediateColor(0.5f, 1.0f, 0.25f, 1.0f);
    device.ImmediateTexCoordAll(0.5f, 0.5f, 0.0f);
    for (const auto& vertex : kFullScreenQuad)
        device.ImmediateVertex(vertex[0], vertex[1], vertex[2]);
    device.ImmediateEnd();
    // Per channel: 200 times 0.5 is 100, 100 times 1 is 100, 60 times 0.25 is 15, and alpha stays
    // 255.
    EXPECT_TRUE(IsNear(ReadPixel(kTargetSize / 2, kTargetSize / 2), PixelRGBA {100, 100, 15, 255}));
    // The one quad counts as two triangles in the frame statistics.
    EXPECT_EQ(device.GetFrameStats().drawCalls.tris, 2);
    device.DeleteTexture(kTextureID);
}

TEST_F(GLESPixelTest, MeshBufferDrawsItsVertexColoursFromAGLBuffer)
{
    // All four corners have the same blue, so interpolation cannot change it and the pixels can be
    // compared exactly.
    const std::uint8_t colors[4][4] = {{0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}, {0, 0, 255, 255}};
    const std::uint16_t indices[6] = {0, 1, 2, 0, 2, 3};
    VertexBufferData data;
    // The channels hold pointers to the arrays and not copies, so the arrays have to be alive when
    // the data is uploaded.
    data.channels[kShaderChannelVertex] = kFullScreenQuad;
    data.channels[kShaderChannelColor] = colors;
    data.vertexCount = 4;
    IndexBufferData indexData;
    indexData.indices = indices;
    indexData.count = 6;

    GfxDevice& device = GetGfxDevice();
    VBO* vbo = device.CreateVBO();
    vbo->UpdateVertexData(data);
    vbo->UpdateIndexData(indexData);
    ASSERT_FALSE(vbo->IsVertexBufferLost(0));
    vbo->DrawVBO(DirectBindings({kShaderChannelVertex, kShaderChannelColor}), 0, 6, 0, 2, 0, 4, 0);
    EXPECT_EQ(ReadPixel(kTargetSize / 2, kTargetSize / 2), (PixelRGBA {0, 0, 255, 255}));
    // A pixel close to the corner shows that the quad reaches the edge of the target and not just
    // its centre.
    EXPECT_EQ(ReadPixel(1, 1), (PixelRGBA {0, 0, 255, 255}));
    device.DeleteVBO(vbo);
}

TEST_F(GLESPixelTest, DynamicQuadChunkCoversTheTarget)
{
    GfxDevice& device = GetGfxDevice();
    const float green[4] = {0, 1, 0, 1};
    // The chunk below has positions only, so the colour of the quad comes from this call.
    device.SetColor(green);
    DynamicVBO& dynamic = device.GetDynamicVBO();
    void* vertices = nullptr;
    void* indices = nullptr;
    // Zero indices are requested because the chunk is drawn as quads: four vertices are enough for
    // the two triangles.
    ASSERT_TRUE(dynamic.GetChunk(ChannelBit(kShaderChannelVertex), 4, 0, kDrawQuads, &vertices, &indices));
    // The quad is 4 times 3 floats, 48 bytes, which matches a chunk of tightly packed positions.
    // The write must come before ReleaseChunk.
    std::memcpy(vertices, kFullScreenQuad, sizeof(kFullScreenQuad));
    dynamic.ReleaseChunk(4, 0);
    dynamic.DrawChunk(DirectBindings({kShaderChannelVertex}), 2);
    EXPECT_EQ(ReadPixel(kTargetSize / 2, kTargetSize / 2), (PixelRGBA {0, 255, 0, 255}));
    EXPECT_EQ(ReadPixel(kTargetSize - 2, kTargetSize - 2), (PixelRGBA {0, 255, 0, 255}));
}

TEST_F(GLESPixelTest, RenderTextureIsDrawnIntoAndReadBackOnTheMainTarget)
{
    GfxDevice& device = GetGfxDevice();
    RenderSurface* color = device.CreateRenderColorSurface(kTextureID, 8, 8, kRTFormatARGB32, 0);
    RenderSurface* depth = device.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, 0);
    ASSERT_NE(color, nullptr);
    device.SetRenderTargets(1, &color, depth, 0);
    const float blue[4] = {0, 0, 1, 1};
    device.Clear(kGfxClearAll, blue, 1.0f, 0);
    // The surface is 8 by 8, so pixel (4, 4) exists both there and on the main target, and the
    // same position can be read from each.
    EXPECT_EQ(ReadPixel(4, 4), (PixelRGBA {0, 0, 255, 255}));
    RenderSurface* none = nullptr;
    // A null colour surface selects the main target again. This comes before the surfaces are
    // destroyed, so neither is still bound at that time.
    device.SetRenderTargets(1, &none, nullptr, -1);
    // Still the black from SetUp, which shows that the blue clear went to the render texture
    // alone.
    EXPECT_EQ(ReadPixel(4, 4), (PixelRGBA {0, 0, 0, 255}));
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
}

TEST_F(GLESPixelTest, ADirectionalLightShiningAtTheQuadLightsItWithItsColour)
{
    GfxDevice& device = GetGfxDevice();
    const float black[4] = {0, 0, 0, 1};
    const float white[4] = {1, 1, 1, 1};
    device.SetViewMatrix(Matrix4x4f::identity.GetPtr());
    device.SetFixedFunctionLighting(true, false, kColorMatDisabled);
    device.SetAmbient(black);
    // Ambient light is black and only one material colour is white, so the pixel shows the light's
    // own colour and nothing is added to it.
    device.SetMaterial(black, white, black, black, 0.0f);
    LightParams light;
    // Travelling away from the viewer, onto the quad's front.
    light.position[2] = -1.0f;
    light.color[0] = 0.5f;
    light.color[1] = 0.25f;
    light.color[2] = 1.0f;
    light.color[3] = 1.0f;
    device.SetLight(0, light);

    device.ImmediateBegin(kPrimitiveQuads);
    // The normal points exactly against the light's direction of travel, so the cosine is 1 and
    // the light counts in full.
    device.ImmediateNormal(0, 0, 1);
    for (const auto& vertex : kFullScreenQuad)
        device.ImmediateVertex(vertex[0], vertex[1], vertex[2]);
    device.ImmediateEnd();
    // 0.5 times 255 is 127.5 and 0.25 times 255 is 63.75, giving about 128 and 64; the tolerance
    // covers either rounding.
    EXPECT_TRUE(IsNear(ReadPixel(kTargetSize / 2, kTargetSize / 2), PixelRGBA {128, 64, 255, 255}));
    device.DisableLights(0);
    device.SetFixedFunctionLighting(false, false, kColorMatDisabled);
}

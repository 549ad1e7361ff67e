// Textures uploaded through the device, drawn and read back on Mesa's
// surfaceless platform.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Classes/GLSurface.h"
#include "External/glazier/Library/Program.h"
#include "External/glazier/Library/PropertySheet.h"
#include "External/glazier/Library/TexEnv.h"
#include "External/glazier/Library/ShaderErrors.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/FastPropertyName.h"
#include "tests/Runtime/Threads/LogCapture.h"

namespace
{
constexpr int kTargetSize = 32;

// The varying stands outside both sections, so it is common text for the vertex and the fragment
// shader. Positions pass through untransformed, which makes -1..1 cover the whole target.
const char kTexturedProgram[] = "!!GLES\n"
                                "varying highp vec2 v_uv;\n"
                                "#ifdef VERTEX\n"
                                "attribute vec4 _glesVertex;\n"
                                "attribute vec4 _glesMultiTexCoord0;\n"
                                "void main() {\n"
                                "  gl_Position = _glesVertex;\n"
                                "  v_uv = _glesMultiTexCoord0.xy;\n"
                                "}\n"
                                "#endif\n"
                                "#ifdef FRAGMENT\n"
                                "uniform sampler2D _MainTex;\n"
                                "void main() {\n"
                                "  gl_FragColor = texture2D(_MainTex, v_uv);\n"
                                "}\n"
                                "#endif\n";

// 2x2 RGBA32, bottom row first: red, green / blue, white.
const std::uint8_t kTexels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 255};
} // namespace

// Gives each test a real device on a 32x32 target. A test uploads or renders into a texture, draws
// it over the full target with DrawTexturedQuad and compares pixels read back from there.
class GLES20TexturePixelTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The surface functions have to be installed before the device is initialised, because
        // that step creates its context through them.
        InstallGLSurfaceDevice(kTargetSize, kTargetSize);
        testing::internal::CaptureStdout();
        const bool made = InitializeGfxDevice();
        // The capture ends before the assertion, so a failed start does not leave stdout
        // redirected.
        testing::internal::GetCapturedStdout();
        ASSERT_TRUE(made) << "no EGL context on the surfaceless platform";
        GetGfxDevice().SetViewport(0, 0, kTargetSize, kTargetSize);
    }
    void TearDown() override
    {
        // The reverse of SetUp: the device goes first, while the surface it was created on is
        // still installed.
        DestroyGfxDevice();
        UninstallGLSurfaceDevice();
    }

    // Covers the whole target with the texture.
    static void DrawTexturedQuad(int textureID)
    {
        ShaderErrors errors;
        std::unique_ptr<Glazier::SubProgram> program(Glazier::SubProgram::Create(kTexturedProgram, errors));
        // A fatal assertion only leaves this helper; the calling test goes on and its later checks
        // run too.
        ASSERT_TRUE(program->GetGpuProgram()->IsSupported());
        GfxDevice& device = GetGfxDevice();
        // Nearest filtering keeps texel edges sharp, so each texel of a small texture fills a
        // solid block of pixels that can be compared exactly.
        device.SetTextureParams(textureID, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
        // The program binds its sampler's texture from the sheet.
        Glazier::PropertySheet sheet;
        // The name is first entered without a texture object, then the returned entry is given the
        // raw device ID, as these textures exist only in the device.
        sheet.SetTexture(FastPropertyName("_MainTex").index, nullptr)
            .SetTextureInternal(textureID, kTexDim2D, nullptr, nullptr, false);
        device.SetShaders(program.get(), nullptr, &sheet);
        device.ImmediateBegin(kPrimitiveQuads);
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& corner : corners)
        {
            // Maps clip coordinates to texture coordinates, so corner (-1, 1) gets (0, 1). The
            // coordinate is set ahead of the vertex that uses it.
            device.ImmediateTexCoord(0, (corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
            device.ImmediateVertex(corner[0], corner[1], 0);
        }
        device.ImmediateEnd();
        // The program and the sheet are locals and die at the end of this function, so the device
        // must let go of them first.
        device.SetShaders(nullptr, nullptr, nullptr);
    }
};

TEST_F(GLES20TexturePixelTest, UploadedTexelsAreDrawnAndReadBackExactly)
{
    GfxDevice& device = GetGfxDevice();
    const int textureID = device.GenerateUniqueID();
    // Two texels across 32 pixels give 16 pixels each, so the colours meet between pixels 15 and
    // 16 in both directions.
    device.UploadTexture2D(textureID, kTexDim2D, kTexels, sizeof(kTexels), 2, 2, kTexFormatRGBA32, 1, true, 0, 0, 0);
    DrawTexturedQuad(textureID);

    // A 3x5 RGB24 image (rows of 9 bytes: no padding with pack alignment 1)
    // from the target's bottom-left quarter corner region.
    ImageBuffer image(3, 5, kTexFormatRGB24);
    // The rectangle starts at (15, 14) and straddles the centre: column 0 lies left of it and
    // columns 1 and 2 right, rows 0 and 1 below it and rows 2 to 4 above. All four texels are thus
    // hit by one small read.
    ASSERT_TRUE(device.ReadbackImage(image, kTargetSize / 2 - 1, kTargetSize / 2 - 2, 3, 5, 0, 0));
    auto pixel = [&](int x, int y)
    {
        const std::uint8_t* p = image.GetRowPtr(y) + x * 3;
        return std::vector<int>{p[0], p[1], p[2]};
    };
    EXPECT_EQ(pixel(0, 0), (std::vector<int>{255, 0, 0}));     // bottom-left: red
    EXPECT_EQ(pixel(2, 1), (std::vector<int>{0, 255, 0}));     // bottom-right: green
    EXPECT_EQ(pixel(0, 2), (std::vector<int>{0, 0, 255}));     // top-left: blue
    EXPECT_EQ(pixel(2, 4), (std::vector<int>{255, 255, 255})); // top-right: white

    ImageBuffer whole(kTargetSize, kTargetSize, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(whole, 0, 0, kTargetSize, kTargetSize, 0, 0));
    // Row 0 is the bottom, so the last row starts at the top-left corner, where the texture is
    // blue.
    EXPECT_EQ(std::vector<int>(whole.GetRowPtr(kTargetSize - 1), whole.GetRowPtr(kTargetSize - 1) + 4),
              (std::vector<int>{0, 0, 255, 255}));
    device.DeleteTexture(textureID);
}

TEST_F(GLES20TexturePixelTest, PVRTCIsDecodedWhenTheGLLacksIt)
{
    // One solid opaque green over the minimum grid of an 8x8 4 bpp image.
    std::vector<std::uint8_t> level(ComputeImageSize(8, 8, kTexFormatPVRTC_RGB4));
    for (std::size_t word = 0; word < level.size() / 8; ++word)
    {
        // Each 8-byte block holds modulation bits in its first four bytes, left at zero, and two
        // colours in the last four. Both colours get their opaque bit and a full 5-bit green, so
        // the modulation makes no difference. The value is 0x83E083E0.
        const std::uint32_t colour = 0x8000u | (31u << 5) | 0x80000000u | (31u << 21);
        // Written low byte first, giving E0 83 E0 83 on any host.
        for (int i = 0; i < 4; ++i)
            level[word * 8 + 4 + i] = std::uint8_t(colour >> (8 * i));
    }
    GfxDevice& device = GetGfxDevice();
    const int textureID = device.GenerateUniqueID();
    // Keeps the decoding warning out of the test output; the drawn colour is what gets checked.
    testing::internal::CaptureStdout();
    device.UploadTexture2D(textureID, kTexDim2D, level.data(), int(level.size()), 8, 8, kTexFormatPVRTC_RGB4, 1,
                           true, 0, 0, 0);
    testing::internal::GetCapturedStdout();
    DrawTexturedQuad(textureID);
    ImageBuffer pixel(1, 1, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(pixel, 5, 7, 1, 1, 0, 0));
    EXPECT_EQ(std::vector<int>(pixel.GetImageData(), pixel.GetImageData() + 4), (std::vector<int>{0, 255, 0, 255}));
    device.DeleteTexture(textureID);
}

TEST_F(GLES20TexturePixelTest, DrawingIntoARenderTextureAndSamplingIt)
{
    GfxDevice& device = GetGfxDevice();
    const int textureID = device.GenerateUniqueID();
    // The colour surface renders into the texture that is sampled later, while the depth surface
    // is created with texture ID 0.
    RenderSurface* color = device.CreateRenderColorSurface(textureID, 4, 4, kRTFormatARGB32, 0);
    RenderSurface* depth = device.CreateRenderDepthSurface(0, 4, 4, kDepthFormat16, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    device.SetRenderTargets(1, &color, depth, -1);
    device.SetViewport(0, 0, 4, 4);
    const float teal[4] = {0, 0.5f, 0.5f, 1};
    device.Clear(kGfxClearAll, teal, 1.0f, 0);

    // A null colour surface selects the main target. The switch must happen before the quad is
    // drawn, because GL leaves sampling a texture undefined while it is being rendered to.
    RenderSurface* main = nullptr;
    device.SetRenderTargets(1, &main, nullptr, -1);
    // The viewport was shrunk to the 4x4 surface above and has to be set back, or the quad would
    // cover only a corner.
    device.SetViewport(0, 0, kTargetSize, kTargetSize);
    DrawTexturedQuad(textureID);
    ImageBuffer pixel(1, 1, kTexFormatRGBA32);
    ASSERT_TRUE(device.ReadbackImage(pixel, kTargetSize / 2, kTargetSize / 2, 1, 1, 0, 0));
    // The cleared 0.5 is 127.5 in eight bits and is stored as 128.
    EXPECT_EQ(std::vector<int>(pixel.GetImageData(), pixel.GetImageData() + 4), (std::vector<int>{0, 128, 128, 255}));

    // Neither surface is active any more, so destroying them must log nothing.
    LogCapture log;
    device.DestroyRenderSurface(color);
    device.DestroyRenderSurface(depth);
    EXPECT_EQ(log.Count(), 0u);
}

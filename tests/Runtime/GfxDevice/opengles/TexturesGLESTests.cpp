/*
 * Drives texture upload, render target switching and pixel readback on the ES 1.1 device and
 * compares the GL calls that come out. Uploads are checked through their TexImage2D entries: which
 * mip levels are sent, under which GL level numbers and in which format. The render target test
 * also follows the frame statistics and the active surface, which have to stay in step with what
 * is bound. Pixel values play no part, since the recording table draws nothing.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/opengles/TexturesGLES.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles/GLESDeviceFixture.h"
#include "tests/Runtime/Threads/LogCapture.h"

using TexturesGLESTest = GLESDeviceFixture;

namespace
{
std::vector<std::uint8_t> Levels(int size, int mipCount)
{
    // Room for the whole mip chain, filled with zeros, as the tests look at sizes and not at
    // pixels.
    return std::vector<std::uint8_t>(static_cast<std::size_t>(ComputeTextureSize(size, size, kTexFormatRGBA32, mipCount)));
}

std::string TexImage(int level, int size)
{
    // The log writes a data pointer as ptr, since an address would differ from run to run.
    return GLESDeviceFixture::Call("TexImage2D", GL_TEXTURE_2D, level, GL_RGBA, size, size, 0, GL_RGBA,
                                   GL_UNSIGNED_BYTE) +
           " ptr";
}
} // namespace

TEST_F(TexturesGLESTest, SkippedLevelsLeaveTheFirstSentAtLevelZero)
{
    const struct
    {
        int size;
        int mipCount;
        // Source levels to leave out, from the largest down: size 128 with 2 skipped starts at 128
        // >> 2 = 32.
        int skip;
        int maxTextureSize;
        std::vector<std::string> sent;
    } cases[] = {
        // 8 levels, 2 skipped: GL levels 0-5 from source levels 2-7.
        {128, 8, 2, 1024, {TexImage(0, 32), TexImage(1, 16), TexImage(2, 8), TexImage(3, 4), TexImage(4, 2), TexImage(5, 1)}},
        // Too large for the device: the levels that fit, from GL level 0.
        {2048, 3, 0, 1024, {TexImage(0, 1024), TexImage(1, 512)}},
    };
    for (const auto& c : cases)
    {
        // Decides the second case: of the source levels 2048, 1024 and 512 the first exceeds 1024,
        // so two are left and are renumbered from 0. Starting at GL level 1 would leave the
        // texture without a base level.
        GetGraphicsCaps().maxTextureSize = c.maxTextureSize;
        Calls().clear();
        const std::vector<std::uint8_t> data = Levels(c.size, c.mipCount);
        device->UploadTexture2D(4, kTexDim2D, data.data(), static_cast<int>(data.size()), c.size, c.size,
                                kTexFormatRGBA32, c.mipCount, true, c.skip, 0, 0);
        EXPECT_EQ(RecordingGLES::Matching("TexImage2D"), c.sent) << c.size;
    }
}

TEST_F(TexturesGLESTest, UnsupportedCompressionIsDecodedWithAWarning)
{
    const std::vector<std::uint8_t> data(static_cast<std::size_t>(ComputeImageSize(8, 8, kTexFormatPVRTC_RGB4)));
    testing::internal::CaptureStdout();
    device->UploadTexture2D(4, kTexDim2D, data.data(), static_cast<int>(data.size()), 8, 8, kTexFormatPVRTC_RGB4, 1,
                            true, 0, 0, 0);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: PVRTC texture format is not supported, decompressing texture\n");
    // The decoded 8 x 8 image goes out as ordinary RGBA bytes, at full size and in a single level.
    EXPECT_EQ(RecordingGLES::Matching("TexImage2D"), std::vector<std::string> {TexImage(0, 8)});

    LogCapture log;
    device->UploadTexture2D(4, kTexDim3D, data.data(), 32, 8, 8, kTexFormatRGBA32, 1, true, 0, 0, 0);
    EXPECT_TRUE(log.Contains("Incorrect texture dimension! (dimension = 3)"));
}

TEST_F(TexturesGLESTest, SwitchingToTheSameTargetsChangesNothing)
{
    RenderSurface* color = device->CreateRenderColorSurface(6, 16, 16, kRTFormatARGB32, 0);
    RenderSurface* depth = device->CreateRenderDepthSurface(0, 16, 16, kDepthFormat16, 0);
    ASSERT_NE(color, nullptr);
    device->SetRenderTargets(1, &color, depth, 0);
    EXPECT_EQ(device->GetFrameStats().stateChanges.renderTexture, 1);
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), color);
    // Both surfaces are the ones already set, so there must be no GL call, and the switch counter
    // has to stay at 1.
    Calls().clear();
    device->SetRenderTargets(1, &color, depth, 0);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(device->GetFrameStats().stateChanges.renderTexture, 1);

    // Destroying the active surface warns and goes back to the main target.
    LogCapture log;
    // Nulls the caller's pointer too. Framebuffer 0 has to be the last one bound, or drawing would
    // go on into a surface that no longer exists. The depth surface is not destroyed along with
    // it, so the test does that itself.
    device->DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr);
    EXPECT_TRUE(log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(device->GetActiveRenderColorSurface(0), nullptr);
    EXPECT_EQ(RecordingGLES::Matching("BindFramebufferOES").back(), Call("BindFramebufferOES", GL_FRAMEBUFFER_OES, 0));
    device->DestroyRenderSurface(depth);
}

TEST_F(TexturesGLESTest, ReadbackTakesOnlyTheFormatsGLCanRead)
{
    ImageBuffer rgb565(4, 4, kTexFormatRGB565);
    EXPECT_FALSE(device->ReadbackImage(rgb565, 0, 0, 4, 4, 0, 0));
    ImageBuffer rgba(4, 4, kTexFormatRGBA32);
    EXPECT_TRUE(device->ReadbackImage(rgba, 0, 0, 4, 4, 0, 0));
    // One entry for two requests: the RGB565 one was turned down without reaching GL.
    EXPECT_EQ(RecordingGLES::Matching("ReadPixels"),
              std::vector<std::string> {Call("ReadPixels", 0, 0, 4, 4, GL_RGBA, GL_UNSIGNED_BYTE) + " ptr"});
}

/*
 * Runs the texture code against a recording GL table and compares the calls it sends, written out
 * as text. No pixels are involved: pointers are logged as "ptr" or "null", so only sizes, levels,
 * formats and order are checked. The decimal numbers are GL enum values, for example 3553 for
 * GL_TEXTURE_2D, 6408 for GL_RGBA and 5121 for GL_UNSIGNED_BYTE. Capabilities are global state
 * that decides which path an upload or a surface takes, so the fixtures set them up and tests
 * adjust them before calling.
 */
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"
#include "Runtime/GfxDevice/opengles20/GLES20Caps.h"
#include "Runtime/GfxDevice/opengles20/GfxDeviceGLES20.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "tests/Runtime/GfxDevice/opengles20/RecordingGL.h"
#include "tests/Runtime/Threads/LogCapture.h"

// Holds the recorder, a device and the texture object under test. Tests clear the log when they
// care only about the calls of a later step.
class GLES20TextureUploadTest : public ::testing::Test
{
protected:
    GLES20TextureUploadTest()
    {
        // Saved before anything below changes the capabilities; the destructor puts this copy
        // back.
        m_SavedCaps = GetGraphicsCaps();
        GetGLES20Caps() = GLES20Caps();
        GetGraphicsCaps().maxTextureSize = 1024;
        for (int format : {kTexFormatAlpha8, kTexFormatRGB24, kTexFormatRGBA32, kTexFormatRGB565})
            GetGraphicsCaps().supportsTextureFormat[format] = true;
        m_Device = std::make_unique<GfxDeviceGLES20>();
        SetGfxDevice(m_Device.get());
        // Drops whatever building the device recorded, so each test starts with an empty log.
        RecordingGL::Calls().clear();
    }
    ~GLES20TextureUploadTest() override
    {
        // The global pointer is cleared before the members are destroyed, so it does not point at
        // a dead device.
        SetGfxDevice(nullptr);
        GetGraphicsCaps() = m_SavedCaps;
    }

    // Uploads a full chain of format with the given size, its data all there.
    void Upload(int format, int size, int mipCount, int skip)
    {
        // The byte value is arbitrary, since the log does not show contents.
        std::vector<std::uint8_t> data(ComputeTextureSize(size, size, format, mipCount), 0x40);
        m_Textures.UploadTexture2D(7, kTexDim2D, data.data(), int(data.size()), size, size, format, mipCount, true,
                                   skip, 0, 0);
    }
    static std::vector<std::string> Images() { return RecordingGL::Matching("TexImage2D"); }
    static std::vector<std::string> CompressedImages() { return RecordingGL::Matching("CompressedTexImage2D"); }

    DeviceCaps m_SavedCaps;
    // Declared before the device and the textures: the GL table is already replaced when they are
    // built, and is restored only after they are gone.
    RecordingGL m_GL;
    std::unique_ptr<GfxDeviceGLES20> m_Device;
    TexturesGLES20 m_Textures;
};

TEST_F(GLES20TextureUploadTest, SkippedLevelsLeaveTheFirstSentLevelAsLevelZero)
{
    // The chain is 8, 4, 2, 1. Skipping two levels leaves 2 and 1, renumbered as levels 0 and 1
    // because GL expects a texture's base image at level 0 by default.
    Upload(kTexFormatRGBA32, 8, 4, 2);
    EXPECT_EQ(Images(), (std::vector<std::string>{"TexImage2D 3553 0 6408 2 2 0 6408 5121 ptr",
                                                  "TexImage2D 3553 1 6408 1 1 0 6408 5121 ptr"}));
}

TEST_F(GLES20TextureUploadTest, LevelsAboveTheMaximumSizeCountIntoTheSkip)
{
    // With a limit of 4, the 16 and 8 levels of a five-level chain are dropped although the caller
    // asked for no skip. The rest, 4, 2 and 1, is numbered from 0.
    GetGraphicsCaps().maxTextureSize = 4;
    Upload(kTexFormatAlpha8, 16, 5, 0);
    EXPECT_EQ(Images(), (std::vector<std::string>{"TexImage2D 3553 0 6406 4 4 0 6406 5121 ptr",
                                                  "TexImage2D 3553 1 6406 2 2 0 6406 5121 ptr",
                                                  "TexImage2D 3553 2 6406 1 1 0 6406 5121 ptr"}));
}

TEST_F(GLES20TextureUploadTest, CompressedLevelsSendWholeBlocks)
{
    // A 1x1 image still takes a full block: 8 bytes for DXT1 and ETC, 16 for DXT5. Two-bit PVRTC
    // has a minimum of 16x8 pixels, which is 128 * 2 / 8 = 32 bytes.
    struct Case
    {
        int format;
        GLenum internalFormat;
        int bytes;
    } const cases[] = {
        {kTexFormatDXT1, GL_COMPRESSED_RGB_S3TC_DXT1_EXT, 8},
        {kTexFormatDXT5, GL_COMPRESSED_RGBA_S3TC_DXT5_EXT, 16},
        {kTexFormatETC_RGB4, GL_ETC1_RGB8_OES, 8},
        {kTexFormatPVRTC_RGBA2, GL_COMPRESSED_RGBA_PVRTC_2BPPV1_IMG, 32},
    };
    for (const Case& c : cases)
    {
        // Without this flag the upload would take the decoding path and send no compressed image.
        GetGraphicsCaps().supportsTextureFormat[c.format] = true;
        RecordingGL::Calls().clear();
        Upload(c.format, 1, 1, 0);
        EXPECT_EQ(CompressedImages(), (std::vector<std::string>{"CompressedTexImage2D 3553 0 " +
                                                                std::to_string(c.internalFormat) + " 1 1 0 " +
                                                                std::to_string(c.bytes) + " ptr"}));
    }
}

TEST_F(GLES20TextureUploadTest, UnsupportedCompressedFormatsAreDecodedOncePerUploadWithAWarning)
{
    testing::internal::CaptureStdout();
    Upload(kTexFormatPVRTC_RGB4, 8, 4, 0);
    const std::string console = testing::internal::GetCapturedStdout();
    // Comparing the whole console text proves that four levels give one warning, not four.
    EXPECT_EQ(console, "WARNING: PVRTC texture format is not supported, decompressing texture\n");
    EXPECT_TRUE(CompressedImages().empty());
    // The decoded levels go out as plain RGBA, even though the source format has no alpha.
    EXPECT_EQ(Images(), (std::vector<std::string>{"TexImage2D 3553 0 6408 8 8 0 6408 5121 ptr",
                                                  "TexImage2D 3553 1 6408 4 4 0 6408 5121 ptr",
                                                  "TexImage2D 3553 2 6408 2 2 0 6408 5121 ptr",
                                                  "TexImage2D 3553 3 6408 1 1 0 6408 5121 ptr"}));
}

TEST_F(GLES20TextureUploadTest, FormatsWithoutAGLFormOrDecoderGoThroughTheirFallback)
{
    // ARGB32 is sent as RGBA and RGB24Alt as RGB (6407), so the format and type arguments never
    // name the engine's byte order.
    Upload(kTexFormatARGB32, 2, 1, 0);
    Upload(kTexFormatRGB24Alt, 2, 1, 0);
    EXPECT_EQ(Images(), (std::vector<std::string>{"TexImage2D 3553 0 6408 2 2 0 6408 5121 ptr",
                                                  "TexImage2D 3553 0 6407 2 2 0 6407 5121 ptr"}));
    LogCapture log;
    RecordingGL::Calls().clear();
    // This format has neither support nor a decoder here, so the upload logs the reason and sends
    // no image.
    Upload(kTexFormatATC_RGB4, 4, 1, 0);
    EXPECT_TRUE(Images().empty());
    EXPECT_TRUE(log.Contains("Texture format 35 cannot be decoded in software; the upload stops"));
}

TEST_F(GLES20TextureUploadTest, UploadStopsWhereTheDataEnds)
{
    // That is 64 + 16 = 80 bytes, while the third level would need 4 more. The two complete levels
    // are still sent.
    std::vector<std::uint8_t> data(4 * 4 * 4 + 2 * 2 * 4); // two of the three levels
    LogCapture log;
    m_Textures.UploadTexture2D(7, kTexDim2D, data.data(), int(data.size()), 4, 4, kTexFormatRGBA32, 3, true, 0, 0, 0);
    EXPECT_EQ(Images().size(), 2u);
    EXPECT_TRUE(log.Contains("Texture data ends before mip level 2; the upload stops there"));
}

TEST_F(GLES20TextureUploadTest, WrongDimensionIsRefused)
{
    LogCapture log;
    std::uint8_t data[4] = {};
    // The dimension is checked before any image goes out, so a wrong one leaves only the log
    // message.
    m_Textures.UploadTexture2D(7, kTexDim3D, data, 4, 1, 1, kTexFormatRGBA32, 1, true, 0, 0, 0);
    EXPECT_TRUE(log.Contains("Incorrect texture dimension! (dimension = 3)"));
    EXPECT_TRUE(Images().empty());
}

TEST_F(GLES20TextureUploadTest, CubeFacesGoInOrderAndSubImagesConvert)
{
    // Six 1x1 faces of 4 bytes lie one after the other, and face i goes to the positive X target
    // plus i.
    std::vector<std::uint8_t> faces(6 * 4, 0);
    m_Textures.UploadTextureCube(9, faces.data(), int(faces.size()), 4, 1, kTexFormatRGBA32, 1, true, 0);
    const std::vector<std::string> images = Images();
    ASSERT_EQ(images.size(), 6u);
    for (int face = 0; face < 6; ++face)
        EXPECT_EQ(images[face], "TexImage2D " + std::to_string(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face) +
                                    " 0 6408 1 1 0 6408 5121 ptr");

    const std::uint8_t argb[8] = {};
    // Updates 2x1 pixels at offset (1, 2) of level 0. The ARGB data is sent as RGBA, like a full
    // upload of that format.
    m_Textures.UploadTextureSubData2D(7, argb, 8, 0, 1, 2, 2, 1, kTexFormatARGB32, 0);
    EXPECT_EQ(RecordingGL::Matching("TexSubImage2D"),
              (std::vector<std::string>{"TexSubImage2D 3553 0 1 2 2 1 6408 5121 ptr"}));
}

// Adds render target support to the upload fixture. The active target is state outside the
// fixture, so it is reset both before and after each test. The capability changes are undone by
// the base destructor.
class GLES20RenderSurfaceTest : public GLES20TextureUploadTest
{
protected:
    GLES20RenderSurfaceTest()
    {
        ResetRenderTargetState();
        GetGraphicsCaps().hasRenderToTexture = true;
        GetGraphicsCaps().supportsRenderTextureFormat[kRTFormatARGB32] = true;
    }
    ~GLES20RenderSurfaceTest() override { ResetRenderTargetState(); }
};

TEST_F(GLES20RenderSurfaceTest, DestroyingTheActiveTargetWarnsAndReturnsToTheMainFramebuffer)
{
    RenderSurface* color = m_Textures.CreateRenderColorSurface(5, 8, 8, kRTFormatARGB32, 0);
    RenderSurface* depth = m_Textures.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, 0);
    ASSERT_NE(color, nullptr);
    ASSERT_NE(depth, nullptr);
    // Only the depth surface appears here: with texture ID 0 it gets a renderbuffer, while the
    // colour surface lives in texture 5. 33189 is the 16-bit depth format.
    EXPECT_EQ(RecordingGL::Matching("RenderbufferStorage"),
              (std::vector<std::string>{"RenderbufferStorage 36161 33189 8 8"}));
    EXPECT_TRUE(m_Textures.SetRenderTargets(1, &color, depth, -1));
    // The return value tells whether the target changed, so setting the same surfaces again gives
    // false.
    EXPECT_FALSE(m_Textures.SetRenderTargets(1, &color, depth, -1));
    EXPECT_EQ(m_Textures.GetActiveRenderColorSurface(), color);

    LogCapture log;
    RecordingGL::Calls().clear();
    // The surface is still active at this point. Destroying it must switch to the main target
    // first, and it sets the caller's pointer to null.
    m_Textures.DestroyRenderSurface(color);
    EXPECT_EQ(color, nullptr);
    EXPECT_TRUE(log.Contains("RenderTexture warning: Destroying active render texture. Switching to main context."));
    EXPECT_EQ(m_Textures.GetActiveRenderColorSurface(), nullptr);
    // The recording GL reports framebuffer 0 bound at first use, which is the main one.
    EXPECT_EQ(RecordingGL::Matching("DeleteTextures").size(), 1u);
    m_Textures.DestroyRenderSurface(depth);
    EXPECT_EQ(depth, nullptr);
}

TEST_F(GLES20RenderSurfaceTest, LeavingATargetBindsTheFramebufferThePlatformRecorded)
{
    RenderSurface* color = m_Textures.CreateRenderColorSurface(5, 8, 8, kRTFormatARGB32, 0);
    RenderSurface* depth = m_Textures.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, 0);
    ASSERT_TRUE(m_Textures.SetRenderTargets(1, &color, depth, -1));
    // Recorded after the render target was set, so the later switch has to read the current value
    // and not one remembered from before.
    SetGLDefaultFramebuffer(7);
    RecordingGL::Calls().clear();
    RenderSurface* none = nullptr;
    m_Textures.SetRenderTargets(1, &none, nullptr, -1);
    // Forgotten right after the switch, so that framebuffer 7 does not carry over into later
    // tests.
    ForgetGLDefaultFramebuffer();
    EXPECT_EQ(RecordingGL::Matching("BindFramebuffer"), std::vector<std::string>{"BindFramebuffer 36160 7"});
    m_Textures.DestroyRenderSurface(color);
    m_Textures.DestroyRenderSurface(depth);
}

TEST_F(GLES20RenderSurfaceTest, DeepDepthUsesWhatTheContextOffers)
{
    // Creates and destroys one 24-bit depth surface and returns the call that gave it storage. A
    // nonzero texture ID is looked up as a texture image, 0 as a renderbuffer; an empty string
    // means no such call was made.
    const auto storageOf = [this](int textureID) {
        RecordingGL::Calls().clear();
        RenderSurface* depth = m_Textures.CreateRenderDepthSurface(textureID, 8, 8, kDepthFormat24, 0);
        m_Textures.DestroyRenderSurface(depth);
        const auto calls = RecordingGL::Matching(textureID != 0 ? "TexImage2D" : "RenderbufferStorage");
        return calls.empty() ? std::string() : calls[0];
    };
    // The capabilities build up step by step: 16-bit depth (33189) without extensions, then 24-bit
    // (33190), and packed depth and stencil (35056) is preferred once it is there.
    GetGraphicsCaps().has24DepthForFBO = false;
    EXPECT_EQ(storageOf(0), "RenderbufferStorage 36161 33189 8 8") << "16-bit without any extension";
    GetGraphicsCaps().has24DepthForFBO = true;
    EXPECT_EQ(storageOf(0), "RenderbufferStorage 36161 33190 8 8");
    GetGLES20Caps().hasPackedDepthStencil = true;
    EXPECT_EQ(storageOf(0), "RenderbufferStorage 36161 35056 8 8");
    // With a texture ID the packed format becomes a texture allocated without pixel data, hence
    // the null pointer.
    EXPECT_EQ(storageOf(9), "TexImage2D 3553 0 34041 8 8 0 34041 34042 null");
}

TEST_F(GLES20RenderSurfaceTest, UnsupportedTargetsMakeNoSurface)
{
    // The fixture turns on ARGB32 only, so the half-float format is refused even though render to
    // texture is available.
    EXPECT_EQ(m_Textures.CreateRenderColorSurface(5, 8, 8, kRTFormatARGBHalf, 0), nullptr);
    GetGraphicsCaps().hasRenderToTexture = false;
    EXPECT_EQ(m_Textures.CreateRenderColorSurface(5, 8, 8, kRTFormatARGB32, 0), nullptr);
    EXPECT_EQ(m_Textures.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, 0), nullptr);
    // The grab is refused the same way, by a plain false.
    EXPECT_FALSE(m_Textures.GrabIntoRenderTexture(nullptr, nullptr, 0, 0, 4, 4));
}

TEST_F(GLES20RenderSurfaceTest, MipMappedTargetsRegenerateTheirChainWhenLeft)
{
    testing::internal::CaptureStdout();
    // The last argument asks for a mip chain, which is allowed but announced with a warning on the
    // console.
    RenderSurface* color = m_Textures.CreateRenderColorSurface(5, 8, 8, kRTFormatARGB32, 2);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "WARNING: Render target created with mip-map chain - potential performance penalty!\n");
    RenderSurface* depth = m_Textures.CreateRenderDepthSurface(0, 8, 8, kDepthFormat16, 0);
    m_Textures.SetRenderTargets(1, &color, depth, -1);
    // Cleared here so that the single GenerateMipmap below can only come from leaving the target,
    // when its top level is finished and the smaller ones can be built from it.
    RecordingGL::Calls().clear();
    RenderSurface* none = nullptr;
    m_Textures.SetRenderTargets(1, &none, nullptr, -1);
    EXPECT_EQ(RecordingGL::Matching("GenerateMipmap"), (std::vector<std::string>{"GenerateMipmap 3553"}));
    m_Textures.DestroyRenderSurface(color);
    m_Textures.DestroyRenderSurface(depth);
}

/*
 * Checks the life of the main surface: its size and formats, the switch to and from multisampling,
 * the resolve into render textures, and what a present does when paused, suppressed or failing.
 * Most tests run against a recorder that keeps GL calls as text, so they compare exact calls and
 * their order; one test draws through a real Mesa context and reads the picture. A test first
 * builds the surface with InitGLSurface. Changed settings are then picked up by PresentSurface,
 * and multisampling also needs the first level loaded and the extensions checked before that.
 */
#include "Classes/iPhone_GlesSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/AppShell.h"
#include "Classes/GLSurface.h"
#include "PlatformDependent/iPhonePlayer/HostServices.h"
#include "PlatformDependent/iPhonePlayer/PlayerEntryPoints.h"
#include "PlatformDependent/iPhonePlayer/PlayerValues.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/GfxDevice/GLDefaultFramebuffer.h"
#include "Runtime/GfxDevice/opengles20/GLES20Hooks.h"
#include "Runtime/GfxDevice/opengles20/TexturesGLES20.h"
#include "Runtime/Misc/PlayerSettings.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "tests/Classes/SurfaceGL.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// Answers the engine's question for the sample count with a number that a test can change between
// two presents.
class AntiAliasing final : public QualitySettingsHooks
{
public:
    int GetAntiAliasing() override { return samples; }
    int samples = 0;
};

// The surface, the pause and suppress switches and the screen scale are global, so set-up gives
// them known values. The layer is 320 by 480 points at scale 2, which makes a drawable of 640 by
// 960 pixels.
class MainSurfaceTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        PlayerEngineSteps steps;
        // An empty step lets PlayerLoadFirstLevel mark the level as loaded without loading
        // anything.
        steps.loadFirstLevel = [] {};
        ResetPlayerEntryPoints(steps);
        SetSurfaceApiVersion(2);
        SetAppPaused(false);
        SetSuppressPresent(false);
        PlayerSetScreenScale(1.0f);
        layer.boundsWidth = 320;
        layer.boundsHeight = 480;
        layer.screenScale = 2.0f;
    }
    void TearDown() override
    {
        ResetPlayerEntryPoints();
        // A fresh surface drops the names of the last test's GL objects, and the remembered
        // default framebuffer is forgotten with them, so the next test does not start on stale
        // names.
        GetMainSurface() = MainSurface();
        ForgetGLDefaultFramebuffer();
        PlayerSetScreenScale(1.0f);
    }

    // The extensions are read once the first level is loaded.
    void LoadFirstLevel()
    {
        PlayerLoadFirstLevel();
        CheckGLESExtensions();
    }

    AntiAliasing quality;
    // Declared after quality, so it is destroyed first and the hook is gone before the object it
    // points to.
    ScopedHooks<QualitySettingsHooks> installedQuality{&quality};
    EAGLLayer layer;
};

// Runs the same surface code with GL calls recorded instead of drawn. Each record is the call's
// name followed by its arguments in decimal.
class RecordedSurfaceTest : public MainSurfaceTest
{
protected:
    SurfaceGL gl;
};

TEST_F(RecordedSurfaceTest, TheDrawableIsTheLayerAtTheScreensScale)
{
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    EXPECT_EQ(surface.width, 640.0f);
    EXPECT_EQ(surface.height, 960.0f);
    EXPECT_EQ(PlayerGetScreenScale(), 2.0f);
    EXPECT_EQ(layer.contentScaleFactor, 2.0f);
    EXPECT_TRUE(layer.opaque);
    EXPECT_FALSE(layer.retainedBacking);
    // The space after the name keeps the multisample storage calls out of the match. The colour
    // storage comes first and the depth storage second, both at the pixel size.
    EXPECT_EQ(gl.Matching("RenderbufferStorage "),
              (std::vector<std::string>{"RenderbufferStorage 36161 36194 640 960",
                                        "RenderbufferStorage 36161 33189 640 960"}));
    EXPECT_NE(surface.framebuffer, 0u);
    EXPECT_NE(surface.depthRenderbuffer, 0u);

    // A view that cannot scale keeps the drawable in points and the scale as it was.
    PlayerSetScreenScale(1.0f);
    EAGLLayer fixed = layer;
    fixed.viewSupportsContentScale = false;
    InitGLSurface(surface, fixed, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    EXPECT_EQ(surface.width, 320.0f);
    EXPECT_EQ(surface.height, 480.0f);
    EXPECT_EQ(PlayerGetScreenScale(), 1.0f);
}

TEST_F(RecordedSurfaceTest, TheDisplayBufferSettingRebuildsAfterTheNextPresent)
{
    PlayerSettings* settings = NewTestObject<PlayerSettings>();
    Object* previous = GetGlobalManager(kPlayerSettingsSlot);
    SetGlobalManager(kPlayerSettingsSlot, settings);
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    EXPECT_EQ(surface.colorFormat, kSurfaceColorRGB565);

    // Changing the setting alone does not touch the surface; the present below notices that the
    // format differs and rebuilds. The record is emptied first so that only the rebuild's storage
    // calls are found.
    settings->SetUse32BitDisplayBuffer(true);
    gl.Calls().clear();
    PresentSurface(surface);
    EXPECT_EQ(surface.colorFormat, kSurfaceColorRGBA8);
    EXPECT_EQ(layer.drawableColorFormat, kSurfaceColorRGBA8);
    EXPECT_EQ(gl.Matching("RenderbufferStorage 36161 32856"),
              std::vector<std::string>{"RenderbufferStorage 36161 32856 640 960"});
    // The slot gets its former object back before the settings are destroyed. The checks above are
    // EXPECTs, which do not leave the test, so this point is reached even when one fails.
    SetGlobalManager(kPlayerSettingsSlot, previous);
    DestroyObjectLocked(settings);
}

TEST_F(RecordedSurfaceTest, AntiAliasingTakesEffectAfterTheFirstPresentAndCanBeRemoved)
{
    quality.samples = 4;
    MainSurface& surface = GetMainSurface();
    // The quality setting already asks for 4 samples, but before the first level is loaded the
    // surface is still expected to have none.
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, PlayerGetMsaaSampleCount(0));
    EXPECT_EQ(surface.samples, 0u);
    // The devices go back to the framebuffer the frame is drawn into.
    EXPECT_EQ(GetGLDefaultFramebuffer(), static_cast<int>(surface.framebuffer));

    LoadFirstLevel();
    PresentSurface(surface);
    EXPECT_EQ(surface.samples, 4u);
    EXPECT_EQ(GetGLDefaultFramebuffer(), static_cast<int>(surface.msaaFramebuffer));
    EXPECT_TRUE(IsMultisampleActive(surface));
    EXPECT_EQ(gl.Matching("RenderbufferStorageMultisampleAPPLE"),
              (std::vector<std::string>{"RenderbufferStorageMultisampleAPPLE 36161 4 36194 640 960",
                                        "RenderbufferStorageMultisampleAPPLE 36161 4 33189 640 960"}));
    // The depth storage now belongs to the multisampled framebuffer, as the second storage call
    // above shows, so the plain depth buffer is gone.
    EXPECT_EQ(surface.depthRenderbuffer, 0u);
    // The rebuild has to end with the multisampled framebuffer bound, because the next frame is
    // drawn into whatever is bound then.
    EXPECT_EQ(gl.Calls().back(), "BindFramebuffer 36160 " + std::to_string(surface.msaaFramebuffer));

    // A frame under multisampling is resolved, then colour, depth and stencil are dropped.
    gl.Calls().clear();
    PresentSurface(surface);
    EXPECT_EQ(gl.Matching("ResolveMultisampleFramebufferAPPLE").size(), 1u);
    EXPECT_EQ(gl.Matching("Discard"), std::vector<std::string>{"Discard 36008 36064 36096 36128"});

    quality.samples = 0;
    // This present makes the switch back. The record is cleared after it, so the next present is
    // the first one checked that runs without multisampling from start to end.
    PresentSurface(surface);
    EXPECT_EQ(surface.samples, 0u);
    EXPECT_EQ(surface.msaaFramebuffer, 0u);
    EXPECT_EQ(GetGLDefaultFramebuffer(), static_cast<int>(surface.framebuffer));
    EXPECT_NE(surface.depthRenderbuffer, 0u);
    gl.Calls().clear();
    PresentSurface(surface);
    EXPECT_TRUE(gl.Matching("ResolveMultisampleFramebufferAPPLE").empty());
    // Only depth and stencil are dropped now. The colour entry 36064 is missing from the list,
    // unlike in the multisampled present.
    EXPECT_EQ(gl.Matching("Discard"), std::vector<std::string>{"Discard 36160 36096 36128"});
}

TEST_F(RecordedSurfaceTest, RenderTexturesAreResolvedOnlyUnderMultisampling)
{
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    // Without multisampling there is nothing to resolve, so both questions are answered with false
    // even for a foreign framebuffer such as 99.
    EXPECT_FALSE(IsMainMsaaResolveNeeded(99));
    EXPECT_FALSE(ResolveMainMsaaIntoTarget(99, 5, 0, 0, 6));

    quality.samples = 2;
    LoadFirstLevel();
    PresentSurface(surface);
    ASSERT_TRUE(IsMultisampleActive(surface));
    // The surface's own two framebuffers do not count as render textures, so neither asks for this
    // resolve even while multisampling is active.
    EXPECT_FALSE(IsMainMsaaResolveNeeded(surface.framebuffer));
    EXPECT_FALSE(IsMainMsaaResolveNeeded(surface.msaaFramebuffer));
    gl.Calls().clear();
    EXPECT_TRUE(ResolveMainMsaaIntoTarget(99, 5, 0, 0, 6));
    // The arguments can be followed through the calls: framebuffer 99 becomes the target, texture
    // 5 its colour and renderbuffer 6 its depth. Then the multisampled framebuffer is bound as the
    // source, which must happen before the resolve copies from it.
    const std::vector<std::string> expected = {
        "GetIntegerv 36006 ptr",
        "BindFramebuffer 36009 99",
        "FramebufferTexture2D 36009 36064 3553 5 0",
        "FramebufferRenderbuffer 36009 36096 36161 6",
        "BindFramebuffer 36008 " + std::to_string(surface.msaaFramebuffer),
        "ResolveMultisampleFramebufferAPPLE",
        "BindFramebuffer 36160 0"};
    std::vector<std::string> calls;
    // Error checks may stand between the calls without changing the result, so they are left out.
    // rfind with position 0 tests only the start of the string.
    for (const std::string& call : gl.Calls())
        if (call.rfind("GetError", 0) != 0)
            calls.push_back(call);
    EXPECT_EQ(calls, expected);
}

// The ES 2.0 device's colour-mask workaround asks through its texture code,
// which hands the question to the shell that owns the main surface.
TEST_F(RecordedSurfaceTest, TheDevicesRenderTexturesNeedAResolveOnlyUnderMultisampling)
{
    // The texture hooks are global, so the ones installed before are kept and put back at the end.
    GLES20TextureHooks* previousTextures = InstalledHooks<GLES20TextureHooks>::Installed();
    InstallTexturesGLES20();
    InstallAppShell();
    GLES20TextureHooks& textures = InstalledHooks<GLES20TextureHooks>::Get();
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    EXPECT_FALSE(textures.IsRenderTextureMsaaResolveNeeded());

    quality.samples = 2;
    LoadFirstLevel();
    PresentSurface(surface);
    ASSERT_TRUE(IsMultisampleActive(surface));
    EXPECT_TRUE(textures.IsRenderTextureMsaaResolveNeeded());
    UninstallAppShell();
    InstalledHooks<GLES20TextureHooks>::Install(previousTextures);
}

TEST_F(RecordedSurfaceTest, NothingIsPresentedWhilePausedOrRebuilding)
{
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    gl.Calls().clear();
    SetAppPaused(true);
    PresentSurface(surface);
    SetAppPaused(false);
    SetSuppressPresent(true);
    PresentSurface(surface);
    // One check covers both refused presents, since neither may make a single GL call.
    EXPECT_TRUE(gl.Calls().empty());
    SetSuppressPresent(false);
    PresentSurface(surface);
    // A present reads the pixels back into the layer, so one ReadPixels means that one picture was
    // shown.
    EXPECT_EQ(gl.Matching("ReadPixels").size(), 1u);
}

TEST_F(RecordedSurfaceTest, GLErrorsArePrintedAndTheWorkGoesOn)
{
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    SurfaceGL::Errors() = {0, 0x0502};
    testing::internal::CaptureStdout();
    CreateMsaaAndDepthBuffers(surface);
    const std::string printed = testing::internal::GetCapturedStdout();
    // Only the text up to "in " is compared, so the place named after it may change. The code is
    // printed as four hexadecimal digits.
    EXPECT_NE(printed.find("OpenGLES error 0x0502 in "), std::string::npos) << printed;
    EXPECT_NE(surface.depthRenderbuffer, 0u);
}

TEST_F(RecordedSurfaceTest, RefusedStorageLeavesTheSurfaceWithoutAFramebuffer)
{
    MainSurface& surface = GetMainSurface();
    SurfaceGL::RefuseStorage() = true;
    testing::internal::CaptureStdout();
    InitGLSurface(surface, layer, kSurfaceColorRGB565, kSurfaceDepth16, 0);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("FAILED allocating render buffer storage from gles context"), std::string::npos);
    // A failed build leaves both names at 0, so no half-made surface remains for later code to
    // draw into.
    EXPECT_EQ(surface.colorRenderbuffer, 0u);
    EXPECT_EQ(surface.framebuffer, 0u);

    // Presenting such a surface is reported in the output and returns. The text is matched only up
    // to the bracket, leaving the value inside it open.
    testing::internal::CaptureStdout();
    PresentSurface(surface);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("failed to present renderbuffer ("), std::string::npos);
}

// The real Mesa context: no multisample extension, pixels read back into the layer.
class MesaSurfaceTest : public MainSurfaceTest
{
protected:
    void SetUp() override
    {
        MainSurfaceTest::SetUp();
        context = GLSurface::Create(2, 1, 1);
        // A failed ASSERT here skips the test body, but TearDown still runs, which is why it
        // checks the context for null.
        ASSERT_NE(context, nullptr) << "Mesa's surfaceless EGL (tools/setup installs it) gave no ES 2.0 context";
    }
    void TearDown() override
    {
        if (context != nullptr)
            DestroySurface(GetMainSurface());
        MainSurfaceTest::TearDown();
        context.reset();
    }
    std::unique_ptr<GLSurface> context;
};

TEST_F(MesaSurfaceTest, APresentedFrameIsTheLayersPicture)
{
    // Four samples are asked for, yet the surface must stay at 0, because the context lacks the
    // extension.
    quality.samples = 4;
    MainSurface& surface = GetMainSurface();
    InitGLSurface(surface, layer, kSurfaceColorRGBA8, kSurfaceDepth16, 0);
    LoadFirstLevel();
    GLES2().ClearColor(1.0f, 0.0f, 0.0f, 1.0f);
    GLES2().Clear(GL_COLOR_BUFFER_BIT);
    PresentSurface(surface);

    EXPECT_EQ(surface.samples, 0u);
    ASSERT_EQ(layer.imageWidth, 640);
    ASSERT_EQ(layer.imageHeight, 960);
    // Byte offset of the pixel in row 480, column 320: 480 rows of 640 pixels plus 320, at four
    // bytes each, is 1230080. The size checks above are fatal, so the index stays inside the
    // image.
    const std::size_t middle = (480 * 640 + 320) * 4;
    EXPECT_EQ(layer.image[middle], 255);
    EXPECT_EQ(layer.image[middle + 1], 0);
    EXPECT_EQ(layer.image[middle + 2], 0);
}
} // namespace

/*
 * Runs the cases of the managed class ManagedRenderingCases and adds the checks that need native
 * code: pixels held by the device, logged messages, an exception leaving a constructor and the
 * calls a device receives. ManagedRenderingTest works on a GL ES 2.0 surface, whereas
 * ManagedAnisotropyTest puts a RecordingGfxDevice in place of the current device and reads its
 * call texts. In both fixtures the objects made by the cases must go before the device does, which
 * fixes the order of each TearDown.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "Classes/GLSurface.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/opengles20/GLES20Functions.h"
#include "Runtime/Graphics/Texture.h"
#include "Runtime/Mono/MonoManager.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/managed/rendering/MadeObjects.h"
#include "tests/support/managed/ManagedTestHarness.h"

namespace
{
MonoClass* Cases()
{
    return GetTestMonoManager().FindClassInAssemblies("ManagedRenderingCases", "");
}

std::string RunCase(const char* method, std::initializer_list<void*> arguments = {})
{
    return RunManagedCase(Cases(), method, arguments);
}

// The RGBA bytes of a texture the device holds, read through a framebuffer
// of its own; the surface's framebuffer is bound again afterwards.
std::vector<std::uint8_t> ReadDeviceTexture(int textureID, int width, int height)
{
    // Attaching the texture to a temporary framebuffer is the way to read it back, since GL ES 2.0
    // has no call that returns a texture's pixels.
    GLES20Functions& gl = GLES2();
    GLuint framebuffer = 0;
    gl.GenFramebuffers(1, &framebuffer);
    gl.BindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    gl.FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, static_cast<GLuint>(textureID), 0);
    // Four bytes per pixel, so a 4 x 4 texture needs 64. The cast comes first so that the whole
    // product is computed as size_t.
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(width) * height * 4);
    // An incomplete framebuffer is reported but does not stop the function, and the returned
    // pixels may then be just the initial zeros.
    EXPECT_EQ(gl.CheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));
    gl.ReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
    // Deleting a framebuffer that is still bound makes GL fall back to framebuffer 0, which need
    // not be the one the surface draws to. The main one is therefore bound before the deletion.
    GetMainGLSurface()->BindMainFramebuffer();
    gl.DeleteFramebuffers(1, &framebuffer);
    return pixels;
}

// Counts only messages equal to the whole text, so one with a prefix or suffix does not count.
std::size_t CountOf(const LogCapture& log, const std::string& message)
{
    std::size_t count = 0;
    for (const std::string& logged : log.Messages())
        count += logged == message ? 1 : 0;
    return count;
}
} // namespace

// The managed texture, shader and material classes on the engine, drawing
// through the headless GL ES 2.0 surface. What a case makes is destroyed
// while the device still lives.
class ManagedRenderingTest : public EngineES20PixelTest
{
protected:
    void SetUp() override
    {
        EngineES20PixelTest::SetUp();
        GetTestMonoManager();
    }
    void TearDown() override
    {
        // Reverses SetUp: destroying textures and materials calls into the device, which the base
        // class takes down.
        EXPECT_EQ(DestroyMadeObjects(), "");
        EngineES20PixelTest::TearDown();
    }
};

TEST_F(ManagedRenderingTest, TexturesAreSizedByLevelAndCannotBeResizedByTheirSizes)
{
    EXPECT_EQ(RunCase("LevelsOfAWideTexture"), "");
    EXPECT_EQ(RunCase("SizesCannotBeSet"), "");
    EXPECT_EQ(RunCase("CubemapFacesAtLevelZero"), "");
}

TEST_F(ManagedRenderingTest, BlocksThatCannotBeHeldGiveNullAndShortArraysChangeNothing)
{
    LogCapture log;
    EXPECT_EQ(RunCase("BlocksOutsideTheLimits"), "");
    EXPECT_EQ(CountOf(log, "Array size must be at least width*height"), 2u) << "the short and the missing array";
}

TEST_F(ManagedRenderingTest, RefusedParametersRaiseAndBindNothing)
{
    EXPECT_EQ(RunCase("RefusedSizesAndFormatsRaise"), "");

    // The constructor run here on an object the test holds, so the object
    // whose creation raised can be looked at.
    MonoClass* klass = GetTestMonoManager().GetEngineClass("Texture2D");
    // Allocates the object without running a constructor, so the reference stays in the test's
    // hands even when the constructor raises.
    MonoObject* refused = mono_object_new(mono_domain_get(), klass);
    // The last argument is the number of parameters, which picks the constructor taking just a
    // width and a height.
    MonoMethod* constructor = mono_class_get_method_from_name(klass, ".ctor", 2);
    int width = 20000;
    int height = 4;
    void* arguments[] = {&width, &height};
    MonoObject* exception = nullptr;
    // With an exception slot given, the runtime stores what the constructor raised there and
    // returns normally. A null slot afterwards would mean that 20000 x 4 had been accepted.
    mono_runtime_invoke(constructor, refused, arguments, &exception);
    ASSERT_NE(exception, nullptr);
    EXPECT_STREQ(mono_class_get_name(mono_object_get_class(exception)), "MirunException");
    EXPECT_EQ(RunCase("RefusedTextureIsBoundToNothing", {refused}), "");
}

TEST_F(ManagedRenderingTest, UnreadableTexturesRaiseWithTheirName)
{
    // The placeholder is sent over unfilled. No name is put in on the native side, so the managed
    // case has to do that before it compares.
    const std::string text = "Texture '%s' is not readable, the texture memory can not be accessed from scripts. You "
                             "can make the texture readable in the Texture Import Settings.";
    EXPECT_EQ(RunCase("UnreadableAfterApply", {mono_string_new(mono_domain_get(), text.c_str())}), "");
}

TEST_F(ManagedRenderingTest, PngRoundTripAndThePlaceholderPicture)
{
    EXPECT_EQ(RunCase("PngRoundTripAndThePlaceholder"), "");
}

TEST_F(ManagedRenderingTest, PackingLogsEachUnreadableInput)
{
    LogCapture log;
    EXPECT_EQ(RunCase("PackingSkipsUnreadableInputs"), "");
    EXPECT_EQ(CountOf(log, "Texture atlas needs textures to have Readable flag set!"), 1u);
}

// The pixels a script writes reach the device texture, read back natively.
TEST_F(ManagedRenderingTest, AppliedPixelsReachTheDevice)
{
    MonoObject* result = nullptr;
    ASSERT_EQ(CallManagedStatic(Cases(), "UploadedPixels", {}, &result), "");
    const int textureID = *static_cast<int*>(mono_object_unbox(result));
    // GL never gives out 0 as a texture name, so 0 means that nothing was uploaded.
    ASSERT_NE(textureID, 0);
    const std::vector<std::uint8_t> pixels = ReadDeviceTexture(textureID, 4, 4);
    // Saved before the comparison, so the picture is there to look at when a pixel is wrong.
    SavePixelsAsPNG(pixels, 4, "ManagedAppliedPixels");
    for (int i = 0; i < 16; ++i)
    {
        const PixelRGBA actual = {pixels[i * 4], pixels[i * 4 + 1], pixels[i * 4 + 2], pixels[i * 4 + 3]};
        // Red rises and green falls by 16 per pixel, while blue depends on the column alone. Pixel
        // 5, in row 1 and column 1, must be near (80, 175, 80, 255), so swapped channels, rows or
        // columns show up.
        EXPECT_TRUE(IsNearPixel(actual, {i * 16, 255 - i * 16, i % 4 * 80, 255})) << "pixel " << i;
    }
}

TEST_F(ManagedRenderingTest, ShadersAreFoundByName)
{
    EXPECT_EQ(RunCase("ShaderLookups"), "");
}

TEST_F(ManagedRenderingTest, MaterialsAreMadeCopiedAndRefuseNulls)
{
    EXPECT_EQ(RunCase("MaterialsMadeAndCopied"), "");
    // The report is looked for on standard output and not in a LogCapture. Each start of a capture
    // needs the matching GetCapturedStdout, and only the broken shader's case runs between the
    // two.
    testing::internal::CaptureStdout();
    EXPECT_EQ(RunCase("BrokenShaderText"), "");
    EXPECT_NE(testing::internal::GetCapturedStdout().find("Unsupported: "), std::string::npos)
        << "the engine reports the shader it cannot use";
}

TEST_F(ManagedRenderingTest, MaterialPropertiesVectorsAndShortcuts)
{
    EXPECT_EQ(RunCase("PropertiesAndShortcuts"), "");
}

TEST_F(ManagedRenderingTest, PassesCopiesAndBlends)
{
    LogCapture log;
    EXPECT_EQ(RunCase("PassesCopiesAndBlends"), "");
    // Passes count from 0, so with two valid passes index 2 is the first one out of range.
    EXPECT_TRUE(log.Contains(
        "Trying to access pass 2, but material 'Cases/Properties' subshader (0) has only 2 valid passes."));
    EXPECT_TRUE(log.Contains("Trying to copy properties from null material."));
}

TEST_F(ManagedRenderingTest, DestroyedObjectsRaiseWithAnEmptyMessage)
{
    EXPECT_EQ(RunCase("DestroyedObjectsRaise"), "");
}

// The engine-wide anisotropy mode as the device is told it for every texture.
class ManagedAnisotropyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        GetTestMonoManager();
        // The current device is remembered before it is replaced, because TearDown has to put it
        // back before m_Device dies with the fixture.
        m_PreviousDevice = GetGfxDevicePtr();
        SetGfxDevice(&m_Device);
        m_PreviousMode = Texture::GetAnisoMode();
    }
    void TearDown() override
    {
        // The mode is restored and the objects are destroyed while the recording device is still
        // installed, so the resulting calls do not reach the previous device.
        Texture::SetGlobalAnisoLimits(m_PreviousMode);
        EXPECT_EQ(DestroyMadeObjects(), "");
        SetGfxDevice(m_PreviousDevice);
    }

    // The anisotropy levels the device was last given, one per texture call.
    std::vector<int> AppliedLevels()
    {
        std::vector<int> levels;
        for (const std::string& call : m_Device.calls)
            if (call.starts_with("SetTextureParams "))
            {
                // "SetTextureParams id dimension filter wrap aniso ..."
                std::size_t at = 0;
                // Steps over five spaces to land on the sixth word. In "SetTextureParams 7 2 1 0 4
                // ..." that is the 4, and stoi stops at the space after it. The recorder must keep
                // these words in this order.
                for (int field = 0; field < 5; ++field)
                    at = call.find(' ', at) + 1;
                levels.push_back(std::stoi(call.substr(at)));
            }
        // Emptying the record makes the next call return only what was sent since this one.
        m_Device.calls.clear();
        return levels;
    }

    RecordingGfxDevice m_Device;

private:
    GfxDevice* m_PreviousDevice = nullptr;
    int m_PreviousMode = 0;
};

TEST_F(ManagedAnisotropyTest, TheModeLimitsEveryTexturesLevel)
{
    // Level 4 lies outside both ranges tested below, so a level passed on unchanged fails in
    // either mode.
    int level = 4;
    ASSERT_EQ(RunCase("AnisotropyLevel", {&level}), "");
    struct ModeRow
    {
        int mode;
        int low;
        int high;
    };
    // Mode 0 must bring the level down to exactly 1, and mode 2 must raise it to somewhere from 9
    // to 16.
    for (ModeRow row : {ModeRow{0, 1, 1}, ModeRow{2, 9, 16}})
    {
        // Drops the calls from making the texture and from the previous row, so the levels read
        // next come from this change of mode.
        m_Device.calls.clear();
        ASSERT_EQ(RunCase("FilterAnisotropically", {&row.mode}), "");
        const std::vector<int> levels = AppliedLevels();
        // With no recorded call the loop below would pass without checking anything.
        ASSERT_FALSE(levels.empty()) << "mode " << row.mode;
        for (int applied : levels)
        {
            EXPECT_GE(applied, row.low) << "mode " << row.mode;
            EXPECT_LE(applied, row.high) << "mode " << row.mode;
        }
    }
}

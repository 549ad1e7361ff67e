/*
 * Runs the engine on a GL ES device for a test, gives the test ways to draw and read back pixels,
 * and takes everything down again in an order its dependencies allow. Both start paths go through
 * MakeDevice and PrepareTarget; they differ in whether the engine is stopped around the device's
 * creation, which m_KeepsEngine records for StopWithDevice. Objects and textures a test registers
 * collect in two lists, which StopWithDevice empties before it destroys the device. The drawing
 * and readback helpers are static and act on the global device, so they need a successful start
 * first.
 */
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "Classes/GLSurface.h"
#include "Runtime/BaseClasses/BaseObject.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Image.h"
#include "Runtime/Graphics/ImagePNG.h"
#include "Runtime/Graphics/TextureFormat.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"

::testing::AssertionResult IsNearPixel(const PixelRGBA& actual, const PixelRGBA& expected)
{
    // Channels are ints, so a difference can go negative without wrapping. Against 128, 126 passes
    // and 125 fails.
    for (std::size_t i = 0; i < actual.size(); ++i)
        if (std::abs(actual[i] - expected[i]) > 2)
            return ::testing::AssertionFailure() << "pixel (" << actual[0] << ", " << actual[1] << ", " << actual[2]
                                                 << ", " << actual[3] << "), not (" << expected[0] << ", "
                                                 << expected[1] << ", " << expected[2] << ", " << expected[3] << ")";
    return ::testing::AssertionSuccess();
}

bool EngineDeviceFixture::StartWithDevice(int glesVersion, int size)
{
    StopEngineForTests();
    const bool made = MakeDevice(glesVersion, size);
    // The engine is restarted even when no device was made, so StopWithDevice finds one to stop
    // after a failed start too.
    StartEngineForTests();
    // The short circuit keeps PrepareTarget from asking for a device that could not be made.
    return made && PrepareTarget(size);
}

bool EngineDeviceFixture::StartDeviceInRunningEngine(int glesVersion, int size)
{
    // Set before the device is made, so that a failed start also leaves the engine running when
    // StopWithDevice cleans up.
    m_KeepsEngine = true;
    return MakeDevice(glesVersion, size) && PrepareTarget(size);
}

bool EngineDeviceFixture::MakeDevice(int glesVersion, int size)
{
    InstallGLSurfaceDevice(size, size, glesVersion);
    // gtest allows one stdout capture at a time, so nothing may return between here and
    // GetCapturedStdout.
    testing::internal::CaptureStdout();
    const bool made = InitializeGfxDevice();
    m_CreationOutput = testing::internal::GetCapturedStdout();
    // Set after a failed creation as well: the surface device is installed by now, and
    // StopWithDevice has to uninstall it.
    m_Started = true;
    return made;
}

// The result is constantly true, so MakeDevice alone decides whether a start succeeds; the bool
// just lets the call follow an &&.
bool EngineDeviceFixture::PrepareTarget(int size)
{
    Device().SetViewport(0, 0, size, size);
    ClearTarget(0, 0, 0, 1);
    return true;
}

void EngineDeviceFixture::StopWithDevice()
{
    // Makes a second stop, or one without a start, do nothing.
    if (!m_Started)
        return;
    // A test must not destroy a kept object itself: its pointer would still be in this list and be
    // destroyed a second time.
    for (auto object = m_Objects.rbegin(); object != m_Objects.rend(); ++object)
        DestroySingleObject(*object);
    m_Objects.clear();
    // The engine's shaders hold the device's combiners and state objects.
    if (!m_KeepsEngine)
        StopEngineForTests();
    // After a failed creation there may be no device to delete from; the ids are then simply
    // dropped.
    if (IsGfxDevice())
        for (int texture : m_Textures)
            Device().DeleteTexture(texture);
    m_Textures.clear();
    // The reverse of MakeDevice: the device goes before the surface device it was made on.
    DestroyGfxDevice();
    UninstallGLSurfaceDevice();
    if (!m_KeepsEngine)
        StartEngineForTests();
    // With both flags back at their initial values, the same fixture can be started again by
    // either path.
    m_Started = false;
    m_KeepsEngine = false;
}

GfxDevice& EngineDeviceFixture::Device()
{
    return GetGfxDevice();
}

void EngineDeviceFixture::ClearTarget(float r, float g, float b, float a)
{
    const float color[4] = {r, g, b, a};
    Device().Clear(kGfxClearAll, color, 1.0f, 0);
}

void EngineDeviceFixture::DrawFullScreenQuad()
{
    GfxDevice& device = Device();
    const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    device.ImmediateBegin(kPrimitiveQuads);
    for (const auto& corner : corners)
    {
        // Maps a corner from -1..1 to 0..1: -1 gives 0 and 1 gives 1. The coordinates are set
        // before the vertex they belong to.
        device.ImmediateTexCoordAll((corner[0] + 1) / 2, (corner[1] + 1) / 2, 0);
        device.ImmediateVertex(corner[0], corner[1], 0);
    }
    device.ImmediateEnd();
}

PixelRGBA EngineDeviceFixture::ReadPixel(int x, int y)
{
    // Zeroed, so a readback that writes nothing yields alpha 0, which no opaque clear colour
    // matches.
    std::uint8_t bytes[4] = {};
    Device().ReadbackPixelsRGBA(x, y, 1, 1, bytes);
    return {bytes[0], bytes[1], bytes[2], bytes[3]};
}

std::vector<std::uint8_t> EngineDeviceFixture::ReadBackAndSave(int size, const std::string& name)
{
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size) * size * 4);
    // An EXPECT, because gtest's ASSERT macros need a function that returns void.
    EXPECT_TRUE(Device().ReadbackPixelsRGBA(0, 0, size, size, pixels.data()));
    SavePixelsAsPNG(pixels, size, name);
    return pixels;
}

void EngineDeviceFixture::SavePixelsAsPNG(const std::vector<std::uint8_t>& pixels, int size, const std::string& name)
{
    // Images, like read-back pixels, hold their bottom row first; the encoder
    // writes the top row first itself.
    std::vector<std::uint8_t> png;
    // ImageView takes a mutable pointer, hence the const_cast on what is the encoder's input. The
    // stride is size * 4 bytes without padding, 256 for a 64 pixel row.
    EXPECT_TRUE(ConvertImageToPNG(
        ImageView(size, size, size * 4, kTexFormatRGBA32, const_cast<std::uint8_t*>(pixels.data())), png));
    std::ofstream(::testing::TempDir() + name + ".png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
}

int EngineDeviceFixture::MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a)
{
    const std::uint8_t texel[4] = {r, g, b, a};
    const int id = Device().GenerateUniqueID();
    Device().UploadTexture2D(id, kTexDim2D, texel, sizeof(texel), 1, 1, kTexFormatRGBA32, 1, true, 0, 0, 0);
    Device().SetTextureParams(id, kTexDim2D, kTexFilterNearest, kTexWrapClamp, 1, false, 0);
    m_Textures.push_back(id);
    return id;
}

Material* EngineDeviceFixture::MakeMaterial(const std::string& shaderText)
{
    LogCapture parseMessages;
    Material* material = Material::CreateWithShaderText(shaderText, 0);
    // The shader goes after the material that uses it.
    Keep(material->GetShader());
    return Keep(material);
}

std::string DeviceNameOf(const ::testing::TestParamInfo<int>& info)
{
    // gtest needs these names to be unique within the suite; a version other than 1 is called
    // ES20.
    return info.param == 1 ? "ES11" : "ES20";
}

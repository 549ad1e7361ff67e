#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class GfxDevice;
class Material;
class Object;

// RGBA bytes of one pixel.
using PixelRGBA = std::array<int, 4>;

// Within two steps per channel of what was expected: rasterisers may round
// a half step either way.
::testing::AssertionResult IsNearPixel(const PixelRGBA& actual, const PixelRGBA& expected);

// The engine started with a real device: a GL ES context on Mesa's
// surfaceless platform, made before the engine's shaders are built so they
// are built for it. The engine the other tests share is stopped for the
// while and started again without a device afterwards.
class EngineDeviceFixture
{
public:
    static constexpr int kTargetSize = 16;

    // glesVersion 2 for ES 2.0, 1 for ES 1.1; false when no context can be had.
    // The surface and the viewport are size x size pixels.
    bool StartWithDevice(int glesVersion, int size = kTargetSize);
    // The device alone, the engine left running as it is, for tests whose
    // engine state must outlive the device (the scripting tests). Only
    // shaders made from then on are built for the device; they must go
    // before it does.
    bool StartDeviceInRunningEngine(int glesVersion, int size = kTargetSize);
    // Destroys the kept objects first, then the device.
    void StopWithDevice();

    static GfxDevice& Device();
    // Clears the active target to a colour (and depth to far).
    static void ClearTarget(float r, float g, float b, float a);
    // A quad over the whole viewport (identity matrices) with texture
    // coordinates 0..1 across it on every unit; its vertex colour is the one
    // the pass set.
    static void DrawFullScreenQuad();
    static PixelRGBA ReadPixel(int x, int y);
    // Every pixel of the size x size square at the origin, bottom row first
    // as the device reads them, also written as "<name>.png" in the tests'
    // temporary folder to look at.
    static std::vector<std::uint8_t> ReadBackAndSave(int size, const std::string& name);
    // Writes size x size pixels, bottom row first, as "<name>.png" there.
    static void SavePixelsAsPNG(const std::vector<std::uint8_t>& pixels, int size, const std::string& name);
    static PixelRGBA ReadCenterPixel() { return ReadPixel(kTargetSize / 2, kTargetSize / 2); }

    // A 1 x 1 RGBA32 texture on the device, deleted when the device stops.
    int MakeSolidTexture(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a);
    // Engine objects the test made, destroyed (in reverse order) while the device lives.
    template <class T> T* Keep(T* object)
    {
        m_Objects.push_back(object);
        return object;
    }

    // A material of a shader text, both kept; parse messages are swallowed.
    Material* MakeMaterial(const std::string& shaderText);

    // What the device printed while it was made.
    const std::string& CreationOutput() const { return m_CreationOutput; }

private:
    bool MakeDevice(int glesVersion, int size);
    bool PrepareTarget(int size);

    std::vector<Object*> m_Objects;
    std::vector<int> m_Textures;
    std::string m_CreationOutput;
    bool m_Started = false;
    bool m_KeepsEngine = false;
};

// A test run once per device: its parameter is the GL ES version.
class EnginePixelTest : public ::testing::TestWithParam<int>, protected EngineDeviceFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(StartWithDevice(GetParam())) << "no GL ES context on the surfaceless platform"; }
    void TearDown() override { StopWithDevice(); }
};

// "ES20" and "ES11", for parameterised test names.
std::string DeviceNameOf(const ::testing::TestParamInfo<int>& info);

// Runs a suite of EnginePixelTest cases on ES 2.0 and on ES 1.1.
#define INSTANTIATE_ON_BOTH_GL_DEVICES(suite)                                                                    \
    INSTANTIATE_TEST_SUITE_P(Devices, suite, ::testing::Values(2, 1), DeviceNameOf)

// A test for the ES 2.0 device only.
class EngineES20PixelTest : public ::testing::Test, protected EngineDeviceFixture
{
protected:
    void SetUp() override { ASSERT_TRUE(StartWithDevice(2)) << "no GL ES 2.0 context on the surfaceless platform"; }
    void TearDown() override { StopWithDevice(); }
};

/*
 * Feeds made-up hardware facts to the engine and checks what C# reads from them. For the graphics
 * tests, CommonCaps resets the global capabilities to a shared base, the test changes the few
 * fields it is about, and the managed case compares the results. Capabilities, memory query and
 * processor count are global state that TearDown puts back, while the fake device and sensors are
 * hooked in for one test's scope.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Input/DeviceInputHooks.h"
#include "Runtime/Misc/DeviceHooks.h"
#include "Runtime/Utilities/PlatformUtility.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
// The C# case Device takes no arguments, so the values it expects are held on its own side and
// have to change together with these.
class FakeDevice final : public DeviceHooks
{
public:
    std::string GetDeviceName() override { return "Tester's phone"; }
    std::string GetDeviceModel() override { return "iPhone"; }
    std::string GetDeviceUniqueIdentifier() override { return "0123456789abcdef0123456789abcdef"; }
    std::string GetOperatingSystem() override { return "iPhone OS 5.1"; }
};

class FakeSensors final : public DeviceInputHooks
{
public:
    bool IsGyroAvailable() override { return true; }
};

int Report512MB()
{
    return 512;
}

int Report400MB()
{
    return 400;
}

// System information, the profiler and layers from C#, on capabilities of
// the test's own making, put back afterwards, as are the host's queries.
class SystemInfoBindingTest : public BindingTest
{
protected:
    void TearDown() override
    {
        // GetGraphicsCaps returns a reference, so this assignment overwrites the global
        // capabilities themselves.
        GetGraphicsCaps() = m_SavedCaps;
        SetPhysicalMemoryQuery(nullptr);
        SetProcessorCountOverride(0);
        BindingTest::TearDown();
    }

    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        return RunManagedCase(ScriptClass("SystemCases"), method, arguments);
    }

    // What both devices record, with the memory estimate from the host's size.
    static DeviceCaps& CommonCaps(PhysicalMemoryQuery hostMemory)
    {
        // Has to come first, since the video memory below is estimated from the size this query
        // reports.
        SetPhysicalMemoryQuery(hostMemory);
        DeviceCaps& caps = GetGraphicsCaps();
        // Starts from a fresh DeviceCaps, so nothing of the host's real device shows through. The
        // caller gets a reference to the global object, and what it sets afterwards takes effect
        // in place.
        caps = DeviceCaps();
        caps.rendererString = "Test renderer";
        caps.vendorString = "<unknown>";
        caps.versionString = "OpenGL ES 2.0 test";
        caps.videoMemoryMB = EstimateGraphicsMemoryMB(GetPhysicalMemoryMB());
        caps.hasRenderToTexture = true;
        caps.supportsRenderTextureFormat[kRTFormatARGB32] = true;
        return caps;
    }

private:
    // Copied while the fixture is constructed, which is before SetUp and the test body, so it
    // holds the values from before the test's changes.
    DeviceCaps m_SavedCaps = GetGraphicsCaps();
};
} // namespace

TEST_F(SystemInfoBindingTest, TheProgrammableDevice)
{
    DeviceCaps& caps = CommonCaps(&Report512MB);
    caps.shaderCaps = 30;
    caps.hasVertexPrograms = true;
    caps.supportsShadows = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    caps.npotSupport = 1;
    // Mono takes value-type arguments by address, so the expected results are held in locals and
    // passed as pointers, in the order of the managed parameters.
    int level = 30;
    MonoBoolean programmable = true;
    MonoBoolean imageEffects = true;
    int memoryMB = 32;
    EXPECT_EQ(Run("Graphics", {&level, &programmable, &imageEffects, &memoryMB}), "");
}

TEST_F(SystemInfoBindingTest, TheFixedFunctionDevice)
{
    // The other fields stay as CommonCaps left them. Vertex programs and shadows are not switched
    // on here, and the case expects neither programmable shading nor image effects.
    CommonCaps(&Report400MB).shaderCaps = 6;
    int level = 6;
    MonoBoolean programmable = false;
    MonoBoolean imageEffects = false;
    int memoryMB = 112;
    EXPECT_EQ(Run("Graphics", {&level, &programmable, &imageEffects, &memoryMB}), "");
}

TEST_F(SystemInfoBindingTest, ShadowsNeedTheDriversDepthTextures)
{
    // Like the programmable device, but without the depth format: supportsShadows is true, and
    // that alone must not be enough for C# to see shadows.
    DeviceCaps& caps = CommonCaps(&Report512MB);
    caps.shaderCaps = 30;
    caps.hasVertexPrograms = true;
    caps.supportsShadows = true;
    EXPECT_EQ(Run("ShadowsWithoutDepthTextures"), "");
}

TEST_F(SystemInfoBindingTest, NothingRendersToTexturesWithoutRenderTextures)
{
    DeviceCaps& caps = CommonCaps(&Report512MB);
    caps.supportsShadows = true;
    caps.supportsRenderTextureFormat[kRTFormatDepth] = true;
    caps.npotSupport = 2;
    // Takes back the true set by CommonCaps. The other claims of support stay, so the case shows
    // that this one flag overrules them.
    caps.hasRenderToTexture = false;
    EXPECT_EQ(Run("WithoutRenderTextures"), "");
}

TEST_F(SystemInfoBindingTest, TheDeviceAsTheHostReportsIt)
{
    FakeDevice device;
    FakeSensors sensors;
    // Declared after the fakes, so the hooks are destroyed first and do not outlast the objects
    // they point to.
    ScopedHooks<DeviceHooks> deviceHooks(&device);
    ScopedHooks<DeviceInputHooks> sensorHooks(&sensors);
    SetProcessorCountOverride(3);
    SetPhysicalMemoryQuery(&Report512MB);
    EXPECT_EQ(Run("Device"), "");
}

TEST_F(SystemInfoBindingTest, TheProfilerIsUnsupportedAndSaysSo)
{
    LogCapture log;
    EXPECT_EQ(Run("Profiler"), "");
    EXPECT_EQ(log.Count(), 3u) << "one error for each setter";
    EXPECT_TRUE(log.Contains("Profiler is not supported in this build"));
}

TEST_F(SystemInfoBindingTest, LayerNamesAndNumbers)
{
    LogCapture log;
    EXPECT_EQ(Run("Layers"), "");
    // The count covers the whole case, so a valid lookup that logged something would fail here as
    // well.
    EXPECT_EQ(log.Count(), 2u);
    EXPECT_TRUE(log.Contains("Layer index out of bounds"));
}

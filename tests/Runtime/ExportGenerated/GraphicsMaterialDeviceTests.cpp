#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "Runtime/BaseClasses/ObjectRegistry.h"
#include "Runtime/ExportGenerated/iPhonePlayer-armv7/GraphicsLastPass.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/ExportGenerated/BindingTestSupport.h"
#include "tests/Runtime/GfxDevice/EnginePixels/EngineDeviceFixture.h"
#include "tests/Runtime/Mono/MonoTestRuntime.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/support/managed/ManagedTestHarness.h"

// Material bindings on the headless ES 2.0 device: a pass a script sets is
// what the next draw shows, and a refused one leaves the device as it was.
class MaterialDeviceBindingTest : public BindingTest, protected EngineDeviceFixture
{
protected:
    // The device comes first: starting it restarts the engine under the scripts.
    void SetUp() override
    {
        const bool started = StartWithDevice(2);
        KeepRunsScriptingManager();
        ASSERT_TRUE(started) << "no GL ES 2.0 context on the surfaceless platform";
        BindingTest::SetUp();
    }
    void TearDown() override
    {
        BindingTest::TearDown();
        LastSetPassShader = 0;
        LastSetPassChannels = nullptr;
        StopWithDevice();
        KeepRunsScriptingManager();
    }

    // A restart empties the instance-ID map, but the run's scripting manager
    // outlives every test: later level loads must still find it.
    static void KeepRunsScriptingManager() { RegisterObjectInstanceID(&GetTestMonoManager()); }

    static std::string Run(const char* method, std::initializer_list<void*> arguments)
    {
        return RunManagedCase(ScriptClass("MaterialCases"), method, arguments);
    }
    // The centre pixel of a full-target quad drawn over dark red.
    static PixelRGBA DrawAndRead(const std::string& name)
    {
        ClearTarget(0.5f, 0.0f, 0.0f, 1.0f);
        DrawFullScreenQuad();
        ReadBackAndSave(kTargetSize, name);
        return ReadCenterPixel();
    }
};

TEST_F(MaterialDeviceBindingTest, SetPassSetsUpThePassInRangeOnly)
{
    Material* material = MakeMaterial("Shader \"M\" { SubShader { Pass { Cull Off Color (0,1,0,1) } "
                                      "Pass { Cull Off Color (0,0,1,1) } } }");
    MonoObject* managed = WrapNativeObject(material);
    int second = 1;
    EXPECT_EQ(Run("SetPassAt", {managed, &second}), "");
    EXPECT_EQ(LastSetPassShader, material->GetShader()->GetInstanceID());
    EXPECT_NE(LastSetPassChannels, nullptr);
    EXPECT_TRUE(IsNearPixel(DrawAndRead("SetPassSecond"), {0, 0, 255, 255}));

    int first = 0;
    EXPECT_EQ(Run("SetPassAt", {managed, &first}), "");
    EXPECT_TRUE(IsNearPixel(DrawAndRead("SetPassFirst"), {0, 255, 0, 255}));

    constexpr int kEarlierShader = 12345;
    LastSetPassShader = kEarlierShader;
    LogCapture log;
    EXPECT_EQ(Run("SetPassOutOfRange", {managed}), "");
    EXPECT_TRUE(log.Contains("Trying to access pass -1, but material 'M' subshader (0) has only 2 valid passes."));
    EXPECT_TRUE(log.Contains("Trying to access pass 2, but material 'M' subshader (0) has only 2 valid passes."));
    EXPECT_EQ(LastSetPassShader, kEarlierShader);
    EXPECT_TRUE(IsNearPixel(DrawAndRead("SetPassRefused"), {0, 255, 0, 255})) << "still the first pass";
}

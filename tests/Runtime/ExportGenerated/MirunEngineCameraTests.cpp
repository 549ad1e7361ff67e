/*
 * Runs the C# camera cases and checks from the native side what they leave behind: log messages,
 * the active render texture, and a camera's replacement shader and tag. Several tests first change
 * global state, such as the device caps or the screen manager, because the answers a camera gives
 * depend on it. Those that change the caps save a copy and put it back at the end, so later tests
 * see the device as it was.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/DeviceCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/ScreenManager.h"
#include "Runtime/Mono/ScriptingObjectBridge.h"
#include "tests/Runtime/ExportGenerated/RenderingBindingTest.h"
#include "tests/Runtime/Threads/LogCapture.h"

// The camera bindings from C#.
class CameraBindingTest : public RenderingBindingTest
{
protected:
    static std::string Run(const char* method, std::initializer_list<void*> arguments = {})
    {
        // The qualified name is needed: this Run hides the one in the base class, and the plain
        // name would be looked up here alone.
        return RenderingBindingTest::Run("CameraCases", method, arguments);
    }
};

TEST_F(CameraBindingTest, PointConversions)
{
    EXPECT_EQ(Run("PointConversionsOfAPerspectiveCamera"), "");
    EXPECT_EQ(Run("PointConversionsOfAnOrthographicCamera"), "");
    EXPECT_EQ(Run("DegenerateInputGivesValuesNotExceptions"), "");
}

TEST_F(CameraBindingTest, SettingsRectanglesAndMatrices)
{
    EXPECT_EQ(Run("SettingsRoundTripAndDriveTheProjection"), "");
    EXPECT_EQ(Run("RectanglesAndAspect"), "");
    EXPECT_EQ(Run("MatricesAndTheirResets"), "");
}

TEST_F(CameraBindingTest, LayerCullDistancesAreCheckedBeforeTheReceiver)
{
    EXPECT_EQ(Run("LayerCullDistances"), "");
}

TEST_F(CameraBindingTest, DeadReceiversRaiseWhereTheCallNeedsThem)
{
    EXPECT_EQ(Run("ReceiversAndArgumentsNotThere"), "");
}

TEST_F(CameraBindingTest, MainCurrentAndAllCameras)
{
    EXPECT_EQ(Run("MainCurrentAndAllCameras"), "");
    // The case must not leave a render texture active, or whatever draws next would go into it.
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(CameraBindingTest, CopyFromLogsAMissingSource)
{
    LogCapture log;
    EXPECT_EQ(Run("CopyFromTakesPlacementAndViewOnly"), "");
    const std::vector<std::string>& messages = log.Messages();
    // std::count compares whole strings, so the message has to match exactly and appear twice, no
    // more and no less.
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Camera to copy from must not be null"), 2);
}

// Not the camera's pixel rectangle: the screen manager's size.
TEST_F(CameraBindingTest, ScreenSizeIsTheScreenManagers)
{
    GetScreenManager()->SetScreenSize(640, 960);
    float width = 640.0f;
    float height = 960.0f;
    EXPECT_EQ(Run("ScreenSize", {&width, &height}), "");

    // Without a screen, as Screen.width answers.
    ReleaseScreenManager();
    // With the manager released, the expected size passed to the same case becomes 0 by 0.
    width = height = 0.0f;
    EXPECT_EQ(Run("ScreenSize", {&width, &height}), "");
}

TEST_F(CameraBindingTest, HDRReadsTrueOnlyWhileARenderHasItInUse)
{
    DeviceCaps& caps = GetGraphicsCaps();
    // The caps are one shared object, so the copy has to be taken before the change. The check
    // below is an EXPECT, which carries on after a failure and so still reaches the restore; a
    // failing ASSERT would return before it.
    const DeviceCaps saved = caps;
    std::fill(std::begin(caps.supportsRenderTextureFormat), std::end(caps.supportsRenderTextureFormat), true);
    EXPECT_EQ(Run("HDRReadsTrueOnceARenderHasItInUse"), "");
    caps = saved;
}

TEST_F(CameraBindingTest, ActualRenderingPathFollowsTheDevice)
{
    DeviceCaps& caps = GetGraphicsCaps();
    const DeviceCaps saved = caps;
    // One device and one stored path, with the path the camera should report. Path 2 shows the
    // steps down: it becomes 1 at level 30 with vertex programs and 0 at level 6 without them.
    // Level 30 alone is not enough, since path 1 without vertex programs also gives 0. The unknown
    // path 7 comes back unchanged.
    struct Row
    {
        int shaderLevel;
        bool vertexPrograms;
        int stored;
        int expected;
    };
    // Shader level 6 is the fixed-function ES 1.1 device.
    for (Row row : {Row{6, false, 1, 0}, Row{6, false, 2, 0}, Row{6, false, 0, 0}, Row{30, true, 1, 1},
                    Row{30, true, 2, 1}, Row{30, false, 1, 0}, Row{30, true, 0, 0}, Row{30, true, 7, 7}})
    {
        caps.shaderCaps = row.shaderLevel;
        caps.hasVertexPrograms = row.vertexPrograms;
        // Mono takes value arguments by address; row is the loop's own copy and lives through the
        // call.
        EXPECT_EQ(Run("ActualRenderingPath", {&row.stored, &row.expected}), "")
            << "level " << row.shaderLevel << ", path " << row.stored;
    }
    caps = saved;
}

TEST_F(CameraBindingTest, CubemapRendersConvertTheirTargetFirst)
{
    DeviceCaps& caps = GetGraphicsCaps();
    const DeviceCaps saved = caps;
    // All three abilities are switched on so that the device gives no reason to refuse, and the
    // messages counted below come from the targets themselves.
    caps.hasRenderToCubemap = true;
    caps.hasCubeMaps = true;
    caps.hasRenderToTexture = true;
    // One target stays an ordinary texture and the other is made a cubemap, so the case can try a
    // wrong kind of target beside a right one. The wrong kind accounts for the single "must be a
    // cubemap" message; the other two are for null.
    auto* flat = NewTestObject<RenderTexture>();
    auto* cube = NewTestObject<RenderTexture>();
    cube->SetWidth(16);
    cube->SetHeight(16);
    cube->SetCubemap(true);
    LogCapture log;
    EXPECT_EQ(Run("CubemapRenders", {WrapNativeObject(flat), WrapNativeObject(cube)}), "");
    const std::vector<std::string>& messages = log.Messages();
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Cubemap must not be null"), 2);
    EXPECT_EQ(std::count(messages.begin(), messages.end(), "Render texture must be a cubemap"), 1);
    DestroySingleObject(cube);
    DestroySingleObject(flat);
    caps = saved;
}

TEST_F(CameraBindingTest, ADestroyedTargetTextureClearsTheTarget)
{
    auto* kept = NewTestObject<RenderTexture>();
    auto* doomed = NewTestObject<RenderTexture>();
    EXPECT_EQ(Run("TargetTextures", {WrapNativeObject(kept), WrapNativeObject(doomed)}), "");
    DestroySingleObject(kept);
}

// Without a shader the tag is kept all the same; a reset clears both.
TEST_F(CameraBindingTest, ReplacementShaderKeepsItsTag)
{
    GameObject& gameObject = CreateGameObject("Replaced", {"Transform", "Camera"});
    Camera& camera = *gameObject.QueryComponent<Camera>();
    EXPECT_EQ(Run("SetReplacement", {WrapNativeObject(&camera), Text("RenderType")}), "");
    EXPECT_EQ(camera.GetReplacementShader(), nullptr);
    EXPECT_EQ(camera.GetReplacementTag(), "RenderType");
    EXPECT_EQ(Run("ResetReplacement", {WrapNativeObject(&camera)}), "");
    EXPECT_EQ(camera.GetReplacementTag(), "");
    // The camera goes with its game object, so the reference to it must not be used after this.
    DestroyObjectImmediately(&gameObject);
}

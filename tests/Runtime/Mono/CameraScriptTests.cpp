/*
 * Checks which camera messages reach scripts when the render manager draws a frame, when a camera
 * is rendered on demand, and when an image effect filters a camera's picture. The fixture adds a
 * recording graphics device, a RenderManager in the global slot and the Mono scripting services to
 * the behaviour fixture. Each test attaches scripts, drops what attaching them logged, renders,
 * and compares the text left by the scripts.
 */
#include <gtest/gtest.h>

#include <string>

#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Mono/MonoScriptedBehaviourServices.h"
#include "Runtime/Mono/ScriptedBehaviourServices.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/ImageFilterSupport.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Mono/BehaviourTestSupport.h"

// Scripts on cameras and their game objects as the render manager's frame
// and on-demand renders reach them through the scripting host.
class CameraScriptTest : public MonoBehaviourTest
{
protected:
    void SetUp() override
    {
        MonoBehaviourTest::SetUp();
        InstallMonoScriptedBehaviourServices();
        m_PreviousManager = GetGlobalManager(kRenderManagerSlot);
        manager = NewTestObject<RenderManager>();
        SetGlobalManager(kRenderManagerSlot, manager);
        manager->SetWindowRect(Rectf(0, 0, 64, 64));
    }
    void TearDown() override
    {
        // The base fixture goes first, so cameras and scripts are destroyed while the render
        // manager and the services are still installed.
        MonoBehaviourTest::TearDown();
        SetGlobalManager(kRenderManagerSlot, m_PreviousManager);
        DestroyObjectLocked(manager);
        SetScriptedBehaviourServices(nullptr);
    }
    Camera& AddCamera(GameObject& gameObject)
    {
        std::string error;
        auto* camera = static_cast<Camera*>(AddComponent(gameObject, Camera::kClassID, nullptr, &error));
        EXPECT_EQ(error, "");
        return *camera;
    }

    // As a member it exists before SetUp and outlasts TearDown, so rendering and clean-up both run
    // with the recording device.
    ScopedRecordingDevice device;
    RenderManager* manager = nullptr;

private:
    Object* m_PreviousManager = nullptr;
};

TEST_F(CameraScriptTest, ACamerasScriptsHearItsMessagesUnlessAShaderIsGivenExplicitly)
{
    GameObject& gameObject = MakeGameObject();
    Camera& camera = AddCamera(gameObject);
    Add(gameObject, Script("CameraMessages"));
    Calls();

    manager->RenderCameras();
    EXPECT_EQ(Calls(), "pre cull;pre render;post render;render object;");

    Shader* shader = NewTestObject<Shader>();
    // With a shader passed in, the script gets only the cull message: no pre render, post render
    // or render object.
    camera.Render(Camera::kRenderFlagSetRenderTarget, shader, "RenderType");
    EXPECT_EQ(Calls(), "pre cull;");
    DestroyObjectLocked(shader);
}

TEST_F(CameraScriptTest, OnRenderObjectRunsOnceForEachCamera)
{
    AddCamera(MakeGameObject());
    AddCamera(MakeGameObject());
    // This script sits on a game object of its own without a camera, so it is called for cameras
    // it does not share an object with.
    Add("GUIScript");
    Calls();
    manager->RenderCameras();
    EXPECT_EQ(Calls(), "render object;render object;");
}

TEST_F(CameraScriptTest, AnOnRenderImageScriptFiltersTheCamerasPictureUntilItIsDisabled)
{
    ImageFilterSupport support;
    GameObject& gameObject = MakeGameObject();
    Camera& camera = AddCamera(gameObject);
    auto* target = NewTestObject<RenderTexture>();
    // With a target texture the camera is drawn by RenderTextureCameras, the pass used below.
    camera.SetTargetTexture(target);
    MonoBehaviour* effect = Add(gameObject, Script("RenderImageEffect"));
    Calls();

    manager->RenderTextureCameras();
    const std::string called = Calls();
    const std::string destination = " " + std::to_string(target->GetInstanceID()) + ";";
    // The script logs "image <source> <destination>;". With a target id of 12 and the text "image
    // 7 12;", the prefix takes 6 of 11 characters and " 12;" takes 4, which leaves "7" as the
    // source. The offsets below rely on this prefix, hence the assert.
    ASSERT_EQ(called.rfind("image ", 0), 0u) << called;
    EXPECT_EQ(called.substr(called.size() - destination.size()), destination) << called;
    const std::string source = called.substr(6, called.size() - 6 - destination.size());
    EXPECT_NE(source, "0") << "the camera drew into an intermediate texture";
    // The effect must not read from the texture it writes to.
    EXPECT_NE(source, std::to_string(target->GetInstanceID()));

    effect->SetEnabled(false);
    manager->RenderTextureCameras();
    EXPECT_EQ(Calls(), "");
    // Detached before the texture is destroyed, because the camera itself lives on until TearDown.
    camera.SetTargetTexture(nullptr);
    DestroyObjectLocked(target);
}

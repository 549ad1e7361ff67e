/*
 * Checks how cameras are rendered, from the render manager's lists down to one camera's clears,
 * drawing and callbacks. Recorders take the place of the render loop, skybox, render settings,
 * graphics device and managed scripts, and most of them write to one shared log, so a test can
 * compare the whole sequence of a render. Tests set up cameras, empty the log, render, and then
 * compare the log or the cameras and renderers that were noted. Callbacks in the recorders let a
 * test change the manager's lists in the middle of a render.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "External/glazier/Library/GrabPass.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderLoopHooks.h"
#include "Runtime/Camera/CameraSkyboxHooks.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/IntermediateRenderer.h"
#include "Runtime/Camera/RenderLayers/GUIElement.h"
#include "Runtime/Camera/Renderable.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/InstalledHooks.h"
#include "Runtime/Misc/ScreenshotCameraHooks.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/CameraTestFixture.h"
#include "tests/Runtime/Camera/ImageFilterSupport.h"
#include "tests/Runtime/GameCode/FakeManagedRuntime.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"
#include "tests/Runtime/support/TestRenderer.h"

namespace
{
constexpr int kSkyboxClassID = 45;
constexpr int kGUILayerClassID = 92;
constexpr int kFlareLayerClassID = 124;

using Log = std::vector<std::string>;

// The later subsystems a camera's render calls, each call logged; the render
// loop also notes which camera it drew and what it was given.
class RenderRecorder final : public CameraRenderLoopHooks,
                             public CameraSkyboxHooks,
                             public CameraRenderSettingsHooks
{
public:
    explicit RenderRecorder(Log& log) : m_Log(log) {}

    // A loop is only a distinct address here, never used.
    RenderLoop* CreateRenderLoop(Camera&) override
    {
        // The counter is raised before use, so the first loop is address 1: no loop is null and no
        // two are equal.
        return reinterpret_cast<RenderLoop*>(static_cast<std::uintptr_t>(++m_LoopsMade));
    }
    void DeleteRenderLoop(RenderLoop* loop) override { deletedLoops.push_back(loop); }

    void DoRenderLoop(RenderLoop* loop, int renderingPath, VisibleNodes& nodes) override
    {
        // The path number is logged, so a test can tell which rendering path the camera chose.
        m_Log.push_back("loop " + std::to_string(renderingPath));
        drawnLoops.push_back(loop);
        Drawn(nodes);
    }
    void RenderSceneShaderReplacement(VisibleNodes& nodes, Shader*, const std::string& tag) override
    {
        m_Log.push_back("replacement " + tag);
        Drawn(nodes);
    }
    void ReleaseTempBuffers(RenderLoop*) override { m_Log.push_back("release buffers"); }

    // Every loop gets the same filters, so a filter added by a test is seen by whichever camera
    // renders next.
    ImageFilters* GetImageFilters(RenderLoop*) override { return &imageFilters; }

    // The overload with a component answers for a skybox component on the camera, the one without
    // for the render settings. Keeping two materials lets a test see which was asked for.
    Material* GetSkyboxMaterial(Behaviour&) override { return componentSkybox; }
    Material* GetSkyboxMaterial() override { return settingsSkybox; }
    void RenderSkybox(Material&, Camera&) override { m_Log.push_back("skybox"); }

    // Each drawn camera with the renderers it was given.
    std::vector<Camera*> drawnCameras;
    std::vector<std::vector<BaseRenderer*>> drawnRenderers;
    // Runs inside the draw call, while the manager is still going through its cameras.
    std::function<void(Camera&)> whileDrawing;
    std::vector<RenderLoop*> drawnLoops;
    std::vector<RenderLoop*> deletedLoops;
    ImageFilters imageFilters;
    Material* componentSkybox = nullptr;
    Material* settingsSkybox = nullptr;

private:
    // The hooks are not told the camera, so it is taken from the manager, which must have made it
    // current before drawing. The camera and its renderers are noted before the callback runs, so
    // what the callback changes does not alter the record.
    void Drawn(const VisibleNodes& nodes)
    {
        Camera* camera = GetRenderManager().GetCurrentCamera();
        drawnCameras.push_back(camera);
        std::vector<BaseRenderer*> renderers;
        for (const VisibleNode& node : nodes)
            renderers.push_back(node.renderer);
        drawnRenderers.push_back(renderers);
        if (whileDrawing)
            whileDrawing(*camera);
    }

    Log& m_Log;
    std::uintptr_t m_LoopsMade = 0;
};

// A GUI element that logs its drawing: the camera's GUI layer shows in the
// render sequence by drawing it.
class LoggedGUIElement final : public GUIElement
{
public:
    using Super = GUIElement;
    static constexpr int kClassID = 213;
    static constexpr const char* kClassName = "LoggedGUIElement";
    static constexpr bool kIsAbstract = false;
    LoggedGUIElement(MemLabelId label, ObjectCreationMode mode) : GUIElement(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void RenderGUIElement(const Rectf&) override
    {
        if (log != nullptr)
            log->push_back("gui layer");
    }
    Rectf GetScreenRect(const Rectf&) override { return Rectf(); }

    // Static because the element is created by class name, which leaves no way to hand it a log.
    // It is null outside a camera render test, and drawing then logs nothing.
    static inline Log* log = nullptr;
};
// Runs during static initialization, ahead of the test environment's set-up, which initializes the
// class registry.
const int kLoggedGUIElementRegistered = AddTestClass<LoggedGUIElement>();

// Clears, viewports and matrices go to the same log or are kept.
class LoggingDevice final : public RecordingGfxDevice
{
public:
    explicit LoggingDevice(Log& log) : m_Log(log) {}
    void Clear(std::uint32_t mask, const float*, float, int) override
    {
        // Only the mask is logged; the colour, depth and stencil values passed along are not
        // checked by these tests.
        m_Log.push_back("clear " + std::to_string(mask));
    }
    // Kept and not logged, so that viewport changes do not show up in the expected sequences.
    void SetViewport(int x, int y, int width, int height) override { viewport = {x, y, width, height}; }
    void GetViewport(int out[4]) const override
    {
        for (int i = 0; i < 4; ++i)
            out[i] = viewport[i];
    }
    std::vector<int> viewport{0, 0, 0, 0};

private:
    Log& m_Log;
};

// Scripts as the render manager reaches them.
class ScriptRecorder final : public FakeManagedRuntime
{
public:
    explicit ScriptRecorder(Log& log) : m_Log(log) {}
    void CullAllTerrains(int) override
    {
        // The terrain call marks the culling step in the log. The camera must be current by then,
        // as the callback receives it from the manager.
        m_Log.push_back("cull");
        if (whileCulling)
            whileCulling(*GetRenderManager().GetCurrentCamera());
    }
    void CallOnRenderObject(Component& behaviour) override
    {
        m_Log.push_back("render object " + std::to_string(behaviour.GetInstanceID()));
        if (whileRenderObject)
            whileRenderObject(behaviour);
    }
    std::function<void(Camera&)> whileCulling;
    std::function<void(Component&)> whileRenderObject;

private:
    Log& m_Log;
};

class CameraRenderTest : public CameraTest
{
protected:
    // The log is declared before the recorders and the device, which keep references to it, so it
    // is built first and destroyed last. The previous device is fetched before the body replaces
    // it.
    CameraRenderTest() : recorder(log), scripts(log), m_Previous(GetGfxDevicePtr()), m_Device(log)
    {
        SetGfxDevice(&m_Device);
        LoggedGUIElement::log = &log;
        m_GUIElement = &CreateGameObject("GUI", {"Transform", "LoggedGUIElement"});
    }
    ~CameraRenderTest() override
    {
        // The element and the objects are destroyed while the logging device is still installed;
        // only then does the previous device return, before the logging one is destroyed as a
        // member.
        DestroyObjectImmediately(m_GUIElement);
        LoggedGUIElement::log = nullptr;
        for (Object* object : m_Objects)
            DestroySingleObject(object);
        SetGfxDevice(m_Previous);
    }

    Behaviour& AddBehaviour(Camera& camera, int classID)
    {
        std::string error;
        // The cast is unchecked, so the class ID has to be that of a behaviour.
        auto* behaviour =
            static_cast<Behaviour*>(AddComponent(*camera.GetGameObject(), classID, nullptr, &error));
        EXPECT_EQ(error, "");
        return *behaviour;
    }
    // The fixture destroys the object at the end of the test, so a test must not destroy it
    // itself.
    template <class T> T* MakeObject()
    {
        T* object = NewTestObject<T>();
        m_Objects.push_back(object);
        return object;
    }
    // The log from here on.
    Log TakeLog()
    {
        Log taken;
        // The swap also empties the log, so the next call returns only what was logged after this
        // one.
        taken.swap(log);
        return taken;
    }

    Log log;
    RenderRecorder recorder;
    ScopedHooks<CameraRenderLoopHooks, CameraSkyboxHooks, CameraRenderSettingsHooks>
        installed{&recorder};
    ScriptRecorder scripts;

private:
    GfxDevice* m_Previous;
    LoggingDevice m_Device;
    GameObject* m_GUIElement = nullptr;
    std::vector<Object*> m_Objects;

protected:
    LoggingDevice& device = m_Device;
};

std::string Cleared(std::uint32_t mask)
{
    return "clear " + std::to_string(mask);
}
} // namespace

TEST_F(CameraRenderTest, OneCameraGoesThroughTheRenderSequenceInOrder)
{
    Camera& camera = MakeCamera();
    AddBehaviour(camera, kFlareLayerClassID);
    Behaviour& guiLayer = AddBehaviour(camera, kGUILayerClassID);
    // A script is known here only by its instance ID in the log, so the GUI layer can serve as one
    // too.
    BehaviourListNode script(&guiLayer);
    manager->AddOnRenderObjectBehaviour(script);
    camera.SetClearFlags(Camera::kClearSolidColor);
    // Drops whatever the set-up logged, so that the comparison starts with the render.
    TakeLog();

    manager->RenderCameras();
    // The flare layer leaves no entry of its own. The script callbacks come after the render loop
    // and before the GUI layer, and the buffers are released last.
    const Log expected = {"cull",
                          Cleared(kGfxClearAll),
                          "loop " + std::to_string(camera.GetActualRenderingPath()),
                          "render object " + std::to_string(guiLayer.GetInstanceID()),
                          "gui layer",
                          "release buffers"};
    EXPECT_EQ(TakeLog(), expected);
    EXPECT_EQ(manager->GetCurrentCamera(), &camera);
}

TEST_F(CameraRenderTest, OnlyACameraWithAnEnabledGUILayerDrawsTheGUIElements)
{
    Camera& plain = MakeCamera(0.0f);
    Camera& withLayer = MakeCamera(1.0f);
    Behaviour& guiLayer = AddBehaviour(withLayer, kGUILayerClassID);
    const auto guiDrawings = [&] {
        const Log taken = TakeLog();
        return std::count(taken.begin(), taken.end(), "gui layer");
    };
    TakeLog();
    manager->RenderCameras();
    // Two cameras render but only one has a layer, so the element is drawn once, not twice or
    // never.
    EXPECT_EQ(guiDrawings(), 1) << "the element stays registered for the camera that has a layer";
    guiLayer.SetEnabled(false);
    manager->RenderCameras();
    EXPECT_EQ(guiDrawings(), 0);
    (void)plain;
}

TEST_F(CameraRenderTest, CamerasRenderByDepthThenActivationOrder)
{
    Camera& deep = MakeCamera(1.0f);
    Camera& first = MakeCamera(0.0f);
    Camera& second = MakeCamera(0.0f);
    Camera& unseen = MakeCamera(0.5f);
    unseen.SetEnabled(false);
    manager->RenderCameras();
    // The camera with depth 1 was made first and is drawn last. The two with depth 0 keep the
    // order they were made in, and the disabled one at 0.5 is left out.
    EXPECT_EQ(recorder.drawnCameras, (std::vector<Camera*>{&first, &second, &deep}));
}

TEST_F(CameraRenderTest, ListChangesMadeWhileRenderingTakeEffectAfterTheLoop)
{
    Camera& disabledInCull = MakeCamera(0.0f);
    Camera& retargeted = MakeCamera(1.0f);
    Camera& last = MakeCamera(2.0f);
    Camera& late = MakeCamera(3.0f);
    late.SetEnabled(false);
    auto* texture = MakeObject<RenderTexture>();
    texture->SetWidth(16);
    texture->SetHeight(16);
    // Disabling a camera in its own cull comes after the pass has picked it but before it is
    // drawn.
    scripts.whileCulling = [&](Camera& camera) {
        if (&camera == &disabledInCull)
            camera.SetEnabled(false);
    };
    // While the second camera is drawn, it moves to a texture and a fourth camera is enabled, so
    // both lists of the manager are due to change during the loop.
    recorder.whileDrawing = [&](Camera& camera) {
        if (&camera != &retargeted)
            return;
        camera.SetTargetTexture(texture);
        late.SetEnabled(true);
    };

    manager->RenderCameras();
    // The first camera was disabled before its draw and is missing. The retargeted one still
    // finishes on this pass, and the camera enabled during it has to wait for the next.
    EXPECT_EQ(recorder.drawnCameras, (std::vector<Camera*>{&retargeted, &last}));
    EXPECT_EQ(std::count(log.begin(), log.end(), "cull"), 3) << "the camera disabled in its cull was culled";
    EXPECT_EQ(manager->GetOffscreenCameras(), std::vector<Camera*>{&retargeted});
    EXPECT_EQ(manager->GetOnscreenCameras(), (std::vector<Camera*>{&last, &late}));

    // The next pass shows the new lists at work: the retargeted camera comes from the texture
    // pass, the other two from the screen pass.
    recorder.drawnCameras.clear();
    recorder.whileDrawing = nullptr;
    manager->RenderTextureCameras();
    manager->RenderCameras();
    EXPECT_EQ(recorder.drawnCameras, (std::vector<Camera*>{&retargeted, &last, &late}));
    // The fixture destroys the texture at the end of the test, so the camera lets go of it first.
    retargeted.SetTargetTexture(nullptr);
}

TEST_F(CameraRenderTest, TextureCamerasKeepTheViewportOfTheScreenCameras)
{
    Camera& offscreen = MakeCamera();
    auto* texture = MakeObject<RenderTexture>();
    texture->SetWidth(16);
    texture->SetHeight(8);
    offscreen.SetTargetTexture(texture);
    Camera& onscreen = MakeCamera(1.0f);
    // Screen cameras are listed ahead of texture cameras, even though the texture camera here was
    // made first and has no higher depth.
    EXPECT_EQ(manager->GetAllCameras(), (std::vector<Camera*>{&onscreen, &offscreen}));
    // Values that neither the 16 by 8 texture nor the screen would give, so finding them
    // afterwards means the texture pass kept them.
    const int viewport[4] = {1, 2, 3, 4};
    manager->SetCurrentViewport(viewport);

    manager->RenderTextureCameras();
    EXPECT_EQ(recorder.drawnCameras, std::vector<Camera*>{&offscreen});
    EXPECT_EQ(std::vector<int>(manager->GetCurrentViewport(), manager->GetCurrentViewport() + 4),
              (std::vector<int>{1, 2, 3, 4}));
    offscreen.SetTargetTexture(nullptr);
}

TEST_F(CameraRenderTest, ClearFlagsAndTheSkyboxChooseWhatIsCleared)
{
    Camera& camera = MakeCamera();
    Material* skybox = MakeObject<Material>();
    struct Case
    {
        std::uint32_t clearFlags;
        bool skyboxMaterial;
        Log cleared;
    };
    const std::string depthAndStencil = Cleared(kGfxClearDepth | kGfxClearStencil);
    // With flags 1 and a material the skybox covers the colour, so only depth and stencil are
    // cleared; without a material everything is. Flags 2 clear everything even if a skybox exists,
    // 3 clear depth and stencil, and 4 clear nothing.
    const Case cases[] = {{1, true, {depthAndStencil}},
                          {1, false, {Cleared(kGfxClearAll)}},
                          {2, true, {Cleared(kGfxClearAll)}},
                          {3, false, {depthAndStencil}},
                          {4, true, {}}};
    for (const Case& c : cases)
    {
        camera.SetClearFlags(c.clearFlags);
        recorder.settingsSkybox = c.skyboxMaterial ? skybox : nullptr;
        TakeLog();
        camera.RenderScene(nullptr, true, nullptr, std::string());
        Log clears;
        for (const std::string& entry : TakeLog())
        {
            // Matches entries that start with "clear"; the draw entries of the same render are not
            // wanted here.
            if (entry.rfind("clear", 0) == 0)
                clears.push_back(entry);
        }
        EXPECT_EQ(clears, c.cleared) << "flags " << c.clearFlags << " skybox " << c.skyboxMaterial;
    }
}

TEST_F(CameraRenderTest, SkyboxOfAnEnabledSkyboxComponentComesBeforeTheRenderSettings)
{
    Camera& camera = MakeCamera();
    Material* own = MakeObject<Material>();
    Material* scene = MakeObject<Material>();
    recorder.settingsSkybox = scene;
    EXPECT_EQ(camera.FindSkyboxMaterial(), scene);

    Behaviour& skybox = AddBehaviour(camera, kSkyboxClassID);
    recorder.componentSkybox = own;
    EXPECT_EQ(camera.FindSkyboxMaterial(), own);
    skybox.SetEnabled(false);
    EXPECT_EQ(camera.FindSkyboxMaterial(), scene);

    // DoClear draws the skybox only for a skybox clear.
    camera.SetClearFlags(Camera::kClearSolidColor);
    TakeLog();
    camera.DoClear();
    EXPECT_EQ(TakeLog(), Log{Cleared(kGfxClearAll)});
    camera.SetClearFlags(Camera::kClearSkybox);
    camera.DoClear();
    EXPECT_EQ(TakeLog(), (Log{Cleared(kGfxClearDepth | kGfxClearStencil), "skybox"}));

    // The component is disabled by now, so the skybox comes from the render settings.
    ClearWithSkybox(true, &camera);
    EXPECT_EQ(TakeLog(), (Log{Cleared(kGfxClearDepth | kGfxClearStencil), "skybox"}));
    // Neither call may log anything: the first has no camera, the second no material, as the
    // settings no longer hold one.
    ClearWithSkybox(true, nullptr);
    recorder.settingsSkybox = nullptr;
    ClearWithSkybox(true, &camera);
    EXPECT_TRUE(TakeLog().empty());
}

TEST_F(CameraRenderTest, ReplacementShadersSilenceWhatTheyShould)
{
    Camera& camera = MakeCamera();
    AddBehaviour(camera, kFlareLayerClassID);
    Behaviour& guiLayer = AddBehaviour(camera, kGUILayerClassID);
    BehaviourListNode script(&guiLayer);
    manager->AddOnRenderObjectBehaviour(script);
    Shader* shader = MakeObject<Shader>();

    // An explicit shader: no filters, flares, callbacks or GUI layer.
    TakeLog();
    camera.Render(Camera::kRenderFlagSetRenderTarget, shader, "Kind");
    // The tag shows up in the entry, which proves that the string given to Render reaches the
    // replacement pass.
    const Log explicitShader = {"cull", Cleared(kGfxClearAll), "replacement Kind", "release buffers"};
    EXPECT_EQ(TakeLog(), explicitShader);

    // The camera's own shader: filters and GUI layer, no flares or callbacks.
    camera.SetReplacementShader(shader, "Own");
    manager->RenderCameras();
    const Log ownShader = {"cull", Cleared(kGfxClearAll), "replacement Own", "gui layer", "release buffers"};
    EXPECT_EQ(TakeLog(), ownShader);
}

TEST_F(CameraRenderTest, OnDemandRenderPutsTheDeviceStateBackUnlessAskedNotTo)
{
    Camera& camera = MakeCamera();
    // The right half of a 320 by 480 screen, which is x 160 and width 160 in the last viewport
    // check.
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    camera.SetEnabled(false);
    Camera& previous = MakeCamera();
    manager->SetCurrentCamera(&previous);
    // Marks the device with a viewport and identity matrices that the camera itself would not set,
    // so it shows whether they were put back.
    device.SetViewport(1, 2, 3, 4);
    const float identity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    device.SetProjectionMatrix(identity);
    device.SetViewMatrix(identity);

    camera.Render(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    EXPECT_EQ(recorder.drawnCameras, std::vector<Camera*>{&camera}) << "rendered although disabled";
    EXPECT_EQ(manager->GetCurrentCamera(), &previous);
    EXPECT_EQ(device.viewport, (std::vector<int>{1, 2, 3, 4}));
    EXPECT_EQ(device.GetProjectionMatrix()[0], 1.0f);

    // With this flag the camera stays current, and its viewport and matrices stay on the device.
    camera.Render(Camera::kRenderFlagSetRenderTarget | Camera::kRenderFlagDontRestore, nullptr, std::string());
    EXPECT_EQ(manager->GetCurrentCamera(), &camera);
    EXPECT_EQ(device.viewport, (std::vector<int>{160, 0, 160, 480}));
    EXPECT_EQ(device.GetProjectionMatrix()[5], camera.GetProjectionMatrix()[5]);
    EXPECT_EQ(device.GetViewMatrix()[0], camera.GetWorldToCameraMatrix()[0]);
}

TEST_F(CameraRenderTest, SetupCurrentWithNoCameraTargetsTheBackBuffer)
{
    Camera& camera = MakeCamera();
    SetupCurrentCamera(&camera);
    EXPECT_EQ(manager->GetCurrentCamera(), &camera);
    EXPECT_EQ(device.viewport, (std::vector<int>{0, 0, 320, 480}));
    SetupCurrentCamera(nullptr);
    EXPECT_EQ(manager->GetCurrentCamera(), nullptr);
    EXPECT_EQ(RenderTexture::GetActive(), nullptr);
}

TEST_F(CameraRenderTest, ACameraThatCannotRenderSendsAndClearsNothing)
{
    Camera& camera = MakeCamera();
    // An empty rectangle leaves nothing to draw into. Not even the cull is logged, so the camera
    // is turned away before any work.
    camera.SetNormalizedViewportRect(Rectf(0, 0, 0, 0));
    TakeLog();
    manager->RenderCameras();
    EXPECT_TRUE(TakeLog().empty());
    EXPECT_TRUE(camera.GetVisibleNodes().empty());
}

TEST_F(CameraRenderTest, AFilterTargetIsCoveredWholeAndTheCamerasOwnTargetByItsRect)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));
    ImageFilterSupport support;
    const ImageFilter filter = support.Filter(camera);
    recorder.imageFilters.AddImageFilter(filter);
    manager->SetCurrentCamera(&camera);
    camera.PrepareRenderState(Camera::kRenderFlagPrepareImageFilters);
    RenderTexture* sceneTexture = recorder.imageFilters.GetFirstTexture();
    ASSERT_NE(sceneTexture, nullptr);
    EXPECT_EQ(camera.GetCurrentTarget(), sceneTexture);
    // The filter texture has the size of the camera's rectangle, 160 by 240, and is filled from
    // its own corner at 0, 0. On the screen the same rectangle starts at 160, 240, as checked at
    // the end.
    EXPECT_EQ(camera.GetTargetPixelRect(), Rectf(0, 0, 160, 240));

    // The filter is run and then removed, so the next prepare finds none and the camera goes back
    // to its own target.
    recorder.imageFilters.DoRender(nullptr, true, false, false, false);
    recorder.imageFilters.RemoveImageFilter(filter);
    camera.PrepareRenderState(0);
    EXPECT_EQ(camera.GetCurrentTarget(), nullptr) << "skybox clear on screen draws straight to the back buffer";
    EXPECT_EQ(camera.GetTargetPixelRect(), Rectf(160, 240, 160, 240));
}

TEST_F(CameraRenderTest, OnRenderObjectScriptsMayLeaveOrJoinDuringTheCalls)
{
    Camera& camera = MakeCamera();
    Behaviour& a = AddBehaviour(camera, kGUILayerClassID);
    Behaviour& b = AddBehaviour(camera, kFlareLayerClassID);
    Behaviour& c = AddBehaviour(camera, kSkyboxClassID);
    BehaviourListNode nodeA(&a);
    BehaviourListNode nodeB(&b);
    BehaviourListNode nodeC(&c);
    manager->AddOnRenderObjectBehaviour(nodeA);
    manager->AddOnRenderObjectBehaviour(nodeB);
    scripts.whileRenderObject = [&](Component& called) {
        if (&called != &a)
            return;
        // The second script leaves before its turn and must not be called. The third joins during
        // the calls and is first called in the next round.
        nodeB.Unlink();
        manager->AddOnRenderObjectBehaviour(nodeC);
    };
    TakeLog();
    manager->CallOnRenderObject();
    EXPECT_EQ(TakeLog(), Log{"render object " + std::to_string(a.GetInstanceID())});
    scripts.whileRenderObject = nullptr;
    manager->CallOnRenderObject();
    EXPECT_EQ(TakeLog(), (Log{"render object " + std::to_string(a.GetInstanceID()),
                              "render object " + std::to_string(c.GetInstanceID())}));
}

namespace
{
// Does nothing when rendered; the test looks only at the addresses and queues in the manager's
// list.
class NamedRenderable final : public Renderable
{
public:
    void RenderRenderable() override {}
};
} // namespace

TEST_F(CameraRenderTest, RenderablesKeepQueueThenRegistrationOrder)
{
    NamedRenderable first;
    NamedRenderable second;
    NamedRenderable halo;
    manager->RegisterRenderable(halo, 3000);
    manager->RegisterRenderable(first, 2000);
    manager->RegisterRenderable(second, 2000);
    // The same object may stand in the list under several queues, here 2000 and 2501, and
    // unregistering it once removes both entries.
    manager->RegisterRenderable(first, 2501);
    std::vector<std::pair<int, Renderable*>> entries(manager->GetRenderables().begin(),
                                                     manager->GetRenderables().end());
    EXPECT_EQ(entries, (std::vector<std::pair<int, Renderable*>>{
                           {2000, &first}, {2000, &second}, {2501, &first}, {3000, &halo}}));
    manager->UnregisterRenderable(first);
    entries.assign(manager->GetRenderables().begin(), manager->GetRenderables().end());
    EXPECT_EQ(entries, (std::vector<std::pair<int, Renderable*>>{{2000, &second}, {3000, &halo}}));
    // The list holds plain pointers to these locals, so they have to be taken out before the test
    // returns.
    manager->UnregisterRenderable(second);
    manager->UnregisterRenderable(halo);
}

TEST_F(CameraRenderTest, OneFrameRenderersOfACameraOrOfTheWholeScene)
{
    SceneFixture scene;
    Camera& everything = MakeCamera(0.0f);
    Camera& notLayer5 = MakeCamera(1.0f);
    // All layers but 5: this camera must skip the scene-wide mesh below, which is on layer 5.
    notLayer5.SetCullingMask(~(1u << 5));
    Matrix4x4f ahead;
    ahead.SetTranslate(Vector3f(0, 0, 10));
    // Without a camera the mesh goes to the scene and is offered to every camera; the next one
    // names a camera and goes to that camera's own list.
    DrawMeshIntermediate(ahead, nullptr, PPtr<Material>(), 5, nullptr, 0, nullptr, true, true);
    DrawMeshIntermediate(ahead, nullptr, PPtr<Material>(), 0, &notLayer5, 0, nullptr, true, true);
    // Both pointers are fetched before rendering, because the camera's own list is empty
    // afterwards. They are then only compared.
    BaseRenderer* sceneWide = scene.scene->GetIntermediateRenderers().at(0);
    BaseRenderer* own = notLayer5.GetFrameRenderers().at(0);

    manager->RenderCameras();
    EXPECT_EQ(recorder.drawnCameras, (std::vector<Camera*>{&everything, &notLayer5}));
    EXPECT_EQ(recorder.drawnRenderers,
              (std::vector<std::vector<BaseRenderer*>>{{sceneWide}, {own}}));
    EXPECT_TRUE(notLayer5.GetFrameRenderers().empty()) << "gone after its camera rendered";
    EXPECT_EQ(scene.scene->GetIntermediateRenderers().size(), 1u) << "kept until the pass ends";
    everything.GetOrCreateCuller().Flush();
    notLayer5.GetOrCreateCuller().Flush();
}

TEST_F(CameraRenderTest, ACamerasRenderLoopIsMadeWithItAndDeletedWithIt)
{
    Camera& camera = MakeCamera();
    RenderLoop* loop = camera.GetRenderLoop();
    ASSERT_NE(loop, nullptr);
    manager->RenderCameras();
    EXPECT_EQ(recorder.drawnLoops, std::vector<RenderLoop*>{loop});
    TakeLog();
    DestroyObjectImmediately(&camera);
    EXPECT_EQ(recorder.deletedLoops, std::vector<RenderLoop*>{loop});
    EXPECT_TRUE(TakeLog().empty());
    // The camera was current after rendering, so the manager has to forget it when it is
    // destroyed.
    EXPECT_EQ(manager->GetCurrentCamera(), nullptr);
}

TEST_F(CameraRenderTest, OldClearFlagsBecomeASkyboxClearOnlyWithSkyboxComponentMaterialAndPerspective)
{
    Camera& camera = MakeCamera();
    Material* skybox = MakeObject<Material>();
    AddBehaviour(camera, kSkyboxClassID);
    struct Case
    {
        bool settingsMaterial;
        bool orthographic;
        std::uint32_t converted;
    };
    // The skybox component is there in each case, but its own material stays null, so the settings
    // decide. Material and perspective together give 1; lacking either gives 2.
    const Case cases[] = {{true, false, 1}, {false, false, 2}, {true, true, 2}};
    for (const Case& c : cases)
    {
        recorder.settingsSkybox = c.settingsMaterial ? skybox : nullptr;
        camera.SetOrthographic(c.orthographic);
        // Set again for each case, since the conversion overwrites the flags.
        camera.SetClearFlags(0x4000);
        camera.ConvertOldClearFlags();
        EXPECT_EQ(camera.GetClearFlags(), c.converted) << c.settingsMaterial << c.orthographic;
    }
}

TEST_F(CameraRenderTest, ScreenshotsAndGrabPassesReachTheCameras)
{
    Camera& camera = MakeCamera();
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0, 0.5f, 1));
    Glazier::GrabCamera grab;
    // No camera is current before the first render, so a grab has nothing to describe.
    EXPECT_FALSE(InstalledHooks<Glazier::GrabCameraHooks>::Get().GetCurrentCamera(grab));

    InstalledHooks<ScreenshotCameraHooks>::Get().RenderFrame();
    EXPECT_EQ(recorder.drawnCameras, std::vector<Camera*>{&camera});
    ASSERT_TRUE(InstalledHooks<Glazier::GrabCameraHooks>::Get().GetCurrentCamera(grab));
    EXPECT_EQ(std::vector<int>({grab.viewportX, grab.viewportY, grab.viewportWidth, grab.viewportHeight}),
              (std::vector<int>{160, 0, 160, 480}));
    // The width of the camera's part of the screen, not the full 320.
    EXPECT_EQ(grab.targetWidth, 160.0f);
    EXPECT_EQ(grab.projection[0], camera.GetProjectionMatrix()[0]);
}

TEST_F(CameraRenderTest, VelocityIsTheMoveSinceTheLastRenderPerSecond)
{
    Camera& camera = MakeCamera();
    TransformOf(camera).SetPosition(Vector3f(1, 0, 0));
    // The first render records the position that the second one measures from.
    camera.RenderFrame(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    TransformOf(camera).SetPosition(Vector3f(3, 0, 0));
    camera.RenderFrame(Camera::kRenderFlagSetRenderTarget, nullptr, std::string());
    const TimeManager* time = GetTimeManager();
    // Without a time manager the move itself counts as the speed.
    const float perSecond = time != nullptr ? time->GetInvDeltaTime() : 1.0f;
    // A factor of zero would make the next check pass for a camera that never reported a move.
    ASSERT_GT(perSecond, 0.0f);
    // The camera went from x = 1 to x = 3, a move of 2, which is scaled to a second.
    EXPECT_FLOAT_EQ(camera.GetVelocity().x, 2.0f * perSecond);
    EXPECT_EQ(camera.GetVelocity().y, 0.0f);
}

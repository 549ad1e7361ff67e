/*
 * Drives the player loop one pass at a time and checks what it calls, in which order and how
 * often. Recording managers, behaviours and hooks stand around the loop, and each call they
 * receive goes through Record into the fixture's event list, so a whole frame can be compared as a
 * list of strings. PlayerLoopTest installs them, resets the loop and drives time by a capture rate
 * or a manual clock; Pass then returns the events of a single pass. The later tests use the same
 * recording for pause states, the target frame rate and running in the background. Loop, pause and
 * frame-rate state is global, so tests must put it back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "Runtime/BaseClasses/GlobalGameManager.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/GlobalManagerTable.h"
#include "Runtime/BaseClasses/MessageHandler.h"
#include "Runtime/BaseClasses/MessageIdentifiers.h"
#include "Runtime/Filters/Deformation/SkinnedMeshFilter.h"
#include "Runtime/Filters/Mesh/LodMesh.h"
#include "Runtime/GameCode/Behaviour.h"
#include "Runtime/GameCode/BehaviourManager.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/PlayerSettingsAccess.h"
#include "Runtime/Input/InputManager.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Misc/AppShellHooks.h"
#include "Runtime/Misc/AudioHooks.h"
#include "Runtime/Misc/CameraHooks.h"
#include "Runtime/Misc/GameObjectUtility.h"
#include "Runtime/Misc/GUIHooks.h"
#include "Runtime/Misc/GfxDeviceHooks.h"
#include "Runtime/Misc/LoadingHooks.h"
#include "Runtime/Misc/NavigationHooks.h"
#include "Runtime/Misc/ParticleHooks.h"
#include "Runtime/Misc/Player.h"
#include "Runtime/Misc/PlayerLoop.h"
#include "Runtime/Misc/QualitySettingsHooks.h"
#include "Runtime/Misc/RendererHooks.h"
#include "Runtime/Misc/ScreenManagerHooks.h"
#include "Runtime/Misc/TextureHooks.h"
#include "tests/Runtime/GfxDevice/RecordingGfxDevice.h"
#include "tests/Runtime/Input/ManualClock.h"
#include "tests/Runtime/Threads/LogCapture.h"
#include "tests/Runtime/support/RuntimeTestEnvironment.h"
#include "tests/Runtime/support/ScopedHooks.h"

namespace
{
using Events = std::vector<std::string>;
// Points at the running test's list only between the end of SetUp and the start of TearDown. It is
// null otherwise, which makes Record do nothing.
Events* gEvents = nullptr;

void Record(const std::string& event)
{
    // Objects can be called while the fixture is being built or torn down, when no list is set;
    // such calls are dropped.
    if (gEvents != nullptr)
        gEvents->push_back(event);
}

// A manager that records the per-pass hooks the loop calls on it.
class RecordingManager : public GlobalGameManager
{
public:
    using Super = GlobalGameManager;
    static constexpr int kClassID = 206;
    static constexpr const char* kClassName = "RecordingManager";
    static constexpr bool kIsAbstract = false;

    RecordingManager(MemLabelId label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // The overrides only record and do not call the base, so a pass has no other effect through
    // these managers. The text after the role must match the strings the tests look for, such as
    // "physics fixed step".
    void Update() override { Record(role + " update"); }
    void BeginFixedUpdates() override { Record(role + " before fixed steps"); }
    void BeforeRender() override { Record(role + " before rendering"); }
    void FixedUpdate() override { Record(role + " fixed step"); }
    void EndFixedUpdates() override { Record(role + " after fixed steps"); }
    void PausedUpdate() override { Record(role + " zero-time step"); }
    void NetworkUpdate() override { Record(role + " network update"); }

    // Prefix of each event. Five managers share this class, and the role is what tells their calls
    // apart.
    std::string role;
};

// Records the mode mask of each Update in place of running queued calls. In a full pass the masks
// arrive as 4 before the fixed steps, 1 in each fixed step, 2 after Update and again after
// LateUpdate, and 32 after the cameras.
class RecordingDelayedCalls : public DelayedCallManager
{
public:
    using Super = DelayedCallManager;
    static constexpr int kClassID = 207;
    static constexpr const char* kClassName = "RecordingDelayedCalls";
    static constexpr bool kIsAbstract = false;

    RecordingDelayedCalls(MemLabelId label, ObjectCreationMode mode) : DelayedCallManager(label, mode) {}
    int GetClassID() const override { return kClassID; }
    void Update(int modeMask) override { Record("delayed calls " + std::to_string(modeMask)); }
};

// Joined to the behaviour lists by hand: it stands for every script.
class RecordingBehaviour : public Behaviour
{
public:
    using Super = Behaviour;
    static constexpr int kClassID = 208;
    static constexpr const char* kClassName = "RecordingBehaviour";
    static constexpr bool kIsAbstract = false;

    RecordingBehaviour(MemLabelId label, ObjectCreationMode mode) : Behaviour(label, mode) {}
    int GetClassID() const override { return kClassID; }
    // Empty, as is RemoveFromManager, so the object joins no list by itself and the fixture alone
    // decides which lists hold it.
    void AddToManager() override {}
    void RemoveFromManager() override {}
    void Update() override { Record(name + " Update"); }
    void FixedUpdate() override { Record(name + " FixedUpdate"); }
    void LateUpdate() override { Record(name + " LateUpdate"); }

    std::string name;
    // One node for each list, since the script sits in three lists at once. Each node points back
    // to this object, so it must leave its list before the object is destroyed.
    BehaviourListNode updateNode{this};
    BehaviourListNode fixedNode{this};
    BehaviourListNode lateNode{this};
};

// Hears "OnApplicationPause" as a script would.
class PauseListener : public Component
{
public:
    using Super = Component;
    static constexpr int kClassID = 209;
    static constexpr const char* kClassName = "PauseListener";
    static constexpr bool kIsAbstract = false;

    PauseListener(MemLabelId label, ObjectCreationMode mode) : Component(label, mode) {}
    int GetClassID() const override { return kClassID; }

    // Handed to AddTestClass below as the class's initialiser. The handler is registered with a
    // bool parameter because Hear reads the message data as a bool: true for pause, false for
    // resume.
    static void InitializeClass()
    {
        RegisterMessageHandler(kClassID, kOnApplicationPause, &Hear, kBoolMessageParameter);
    }

private:
    static void Hear(Object*, int, MessageData& data)
    {
        Record(data.GetBool() ? "heard pause" : "heard resume");
    }
};

// The constants exist for their initialisers, which register the classes during static
// initialisation, ahead of the tests. The pause test later asks for "PauseListener" by name when
// it creates its game object.
const int kPauseListenerRegistered = AddTestClass<PauseListener, &PauseListener::InitializeClass>();
const int kRecordingManagerRegistered = AddTestClass<RecordingManager>();
const int kRecordingDelayedCallsRegistered = AddTestClass<RecordingDelayedCalls>();
const int kRecordingBehaviourRegistered = AddTestClass<RecordingBehaviour>();

// Every neighbour of the loop at once, recording what it is asked.
class RecordingHooks : public GfxDeviceHooks,
                       public ScreenManagerHooks,
                       public QualitySettingsHooks,
                       public PreloadManagerHooks,
                       public WebStreamHooks,
                       public RenderTexturePoolHooks,
                       public PendingReadPixelsHooks,
                       public VideoTextureHooks,
                       public RendererHooks,
                       public CameraHooks,
                       public AudioHooks,
                       public NavigationHooks,
                       public ParticleHooks,
                       public GUIHooks,
                       public AppShellHooks
{
public:
    void PresentFrame() override { Record("present"); }
    void ResetFrameStats() override { Record("reset frame stats"); }
    void BeginFrame() override { Record("begin frame"); }
    void EndFrame() override { Record("end frame"); }
    // Answers without recording, so the number of times the loop asks does not show in the
    // expected events.
    bool IsValidState() override { return deviceValid; }
    void HandleInvalidState() override { Record("handle invalid state"); }

    // With the height of 480 below, this is the screen the cursor test measures its positions
    // against.
    int GetWidth() override { return 320; }
    int GetHeight() override { return 480; }
    void SetCursorInsideWindow(bool inside) override { Record(inside ? "cursor inside" : "cursor outside"); }
    void SetAllowCursorLock(bool allow) override { Record(allow ? "allow cursor lock" : "no cursor lock"); }
    int GetCurrentRefreshRate() override { return refreshRate; }
    void ApplyPendingRequests() override { Record("apply pending screen requests"); }

    int GetVSyncCount() override { return vSyncCount; }

    void UpdatePreloading() override { Record("preloading"); }
    // Records first and then runs the test's callback, which lets a test act in the middle of a
    // pass, before any of the later steps.
    void UpdateMirunWebStreams() override
    {
        Record("web streams");
        if (duringWebStreams)
            duringWebStreams();
    }
    void GarbageCollectTemporaryRTs() override { Record("temporary render textures"); }
    void ProcessPendingReadPixels() override
    {
        // Asks for the rendering flag at the moment of the call, since it is down again by the
        // time the pass returns. The order test expects the form "while rendering".
        Record(IsPlayerRendering() ? "read pixels while rendering" : "read pixels");
    }
    void UpdateAllVideoTextures() override { Record("video textures"); }
    void UpdateAllRenderers() override { Record("renderers"); }
    void UpdateDirtyRenderers() override { Record("dirty renderers"); }
    void RenderFirstCameraList() override { Record("first camera list"); }
    void RenderCameras() override { Record("cameras"); }
    void EndPass() override { Record("scene end of pass"); }
    void FixedUpdate() override { Record("audio fixed update"); }
    void Update() override { Record("audio update"); }
    void SetPause(bool pause) override { Record(pause ? "audio paused" : "audio resumed"); }
    void UpdateNavMeshAgents() override { Record("navigation"); }
    void UpdateParticleSystems() override { Record("particle systems"); }
    void UpdateParticleEmitters() override { Record("legacy particles"); }
    // A second point for a test to step in, after the fixed steps and before the scripts' Update.
    void DispatchQueuedEvents() override
    {
        Record("GUI events");
        if (duringGUIEvents)
            duringGUIEvents();
    }
    void DispatchRepaint() override { Record("GUI repaint"); }
    void CleanupTextMeshGenerators() override { Record("text meshes"); }
    void AdvanceFontCacheFrame() override { Record("font cache frame"); }
    void DeliverQueuedObjectMessages() override { Record("app messages"); }
    void DispatchOneGameCenterCallback() override { Record("game centre callback"); }
    void PlatformResume() override { Record("platform resume"); }
    // The rate is part of the event, so a test can see which number was passed on.
    void SetDisplayLinkFrameInterval(int rate) override { Record("display link " + std::to_string(rate)); }

    // Tests change these fields between passes to alter what the loop is told; the defaults are a
    // working device, no vertical sync and a 60 Hz screen.
    bool deviceValid = true;
    int vSyncCount = 0;
    int refreshRate = 60;
    std::function<void()> duringWebStreams;
    std::function<void()> duringGUIEvents;

private:
    // Declared last, so it is built after the fields the hooks read and destroyed before them.
    const ScopedHooks<GfxDeviceHooks, ScreenManagerHooks, QualitySettingsHooks, PreloadManagerHooks, WebStreamHooks,
                      RenderTexturePoolHooks, PendingReadPixelsHooks, VideoTextureHooks, RendererHooks, CameraHooks,
                      AudioHooks, NavigationHooks, ParticleHooks, GUIHooks, AppShellHooks>
        m_Installed {this};
};

// Passes of exactly one fixed step: the time manager captures at 50 frames
// per second and steps every 0.02 s.
class PlayerLoopTest : public ::testing::Test
{
protected:
    // Builds the objects, puts them in the global slots and joins the behaviours to their lists.
    // Recording is switched on last, so events[0] belongs to the test and not to the setup.
    void SetUp() override
    {
        time = NewTestObject<TimeManager>();
        time->SetClock(&clock);
        time->SetCaptureFramerate(50);
        SetGlobalManager(kTimeManagerSlot, time);
        input = NewTestObject<InputManager>();
        SetGlobalManager(kInputManagerSlot, input);
        delayedCalls = NewTestObject<RecordingDelayedCalls>();
        SetGlobalManager(kDelayedCallManagerSlot, delayedCalls);
        // The roles name the slots in the event strings. Each slot gets its own manager, so a call
        // made on the wrong slot shows up under the wrong role.
        const std::pair<int, const char*> roles[] = {{kAnimationManagerSlot, "animation"},
                                                      {kPhysicsManagerSlot, "physics"},
                                                      {kNetworkManagerSlot, "network"},
                                                      {kMasterServerInterfaceSlot, "master server"},
                                                      {kBuildSettingsSlot, "build settings"}};
        for (const auto& [slot, role] : roles)
        {
            RecordingManager* manager = NewTestObject<RecordingManager>();
            manager->role = role;
            SetGlobalManager(slot, manager);
            managers.push_back(manager);
        }
        script = NewTestObject<RecordingBehaviour>();
        script->name = "script";
        // The same script goes into the update, fixed and late lists through three nodes. The
        // updater joins just the update manager's list, which the loop runs much later in the
        // pass.
        GetBehaviourManager()->AddBehaviour(script->updateNode, 0);
        GetFixedBehaviourManager()->AddBehaviour(script->fixedNode, 0);
        GetLateBehaviourManager()->AddBehaviour(script->lateNode, 0);
        updater = NewTestObject<RecordingBehaviour>();
        updater->name = "update manager";
        GetUpdateManager()->AddBehaviour(updater->updateNode, 0);
        // The loop remembers whether it has run: the first pass presents at its end, later ones
        // near their start. Without the reset, a test's first pass would depend on the test before
        // it.
        ResetPlayerLoop();
        gEvents = &events;
    }

    // Recording stops first, because the clean-up below makes calls that reach the hooks, such as
    // SetTargetFrameRate. The playing flag and the target rate are global and are put back for the
    // next test.
    void TearDown() override
    {
        gEvents = nullptr;
        for (RecordingBehaviour* behaviour : {script, updater})
        {
            // The nodes are members of the behaviours, so they are unlinked before the object
            // goes; otherwise a list would keep pointers into freed memory. The call is also made
            // for the updater's fixed and late nodes, which never joined a list.
            for (BehaviourListNode* node : {&behaviour->updateNode, &behaviour->fixedNode, &behaviour->lateNode})
                RemoveFromListNode(*node);
            DestroyObjectLocked(behaviour);
        }
        for (Object* manager : managers)
            DestroyObjectLocked(manager);
        DestroyObjectLocked(delayedCalls);
        DestroyObjectLocked(input);
        DestroyObjectLocked(time);
        SetPlayingFlag(true);
        SetTargetFrameRate(-1);
    }

    // The events of the next pass alone.
    Events Pass()
    {
        // Clearing first drops what the test's own calls recorded since the last pass. The list is
        // returned by value, so a later pass does not change an earlier result.
        events.clear();
        PlayerLoop();
        return events;
    }

    // Compares whole strings: "physics update" does not count "physics fixed step".
    static int Count(const Events& passEvents, const std::string& event)
    {
        return static_cast<int>(std::count(passEvents.begin(), passEvents.end(), event));
    }

    RecordingHooks hooks;
    ManualClock clock;
    Events events;
    TimeManager* time = nullptr;
    InputManager* input = nullptr;
    RecordingDelayedCalls* delayedCalls = nullptr;
    std::vector<Object*> managers;
    RecordingBehaviour* script = nullptr;
    RecordingBehaviour* updater = nullptr;
};

// The first pass is thrown away because it presents at a different point. The second is compared
// as a whole, so a missing, extra or moved call fails. "animation update" is expected twice, once
// inside the single fixed step and once after the scripts' Update.
TEST_F(PlayerLoopTest, APassRunsEveryPartOfTheFrameInOrder)
{
    Pass();
    const Events expected = {
        "cursor inside",
        "present",
        "reset frame stats",
        "begin frame",
        "web streams",
        "preloading",
        "dirty renderers",
        "temporary render textures",
        "text meshes",
        "delayed calls 4",
        "physics before fixed steps",
        "audio fixed update",
        "script FixedUpdate",
        "animation update",
        "physics fixed step",
        "delayed calls 1",
        "physics after fixed steps",
        "GUI events",
        "navigation",
        "script Update",
        "delayed calls 2",
        "animation update",
        "physics update",
        "network network update",
        "master server network update",
        "particle systems",
        "script LateUpdate",
        "delayed calls 2",
        "audio update",
        "legacy particles",
        "physics before rendering",
        "renderers",
        "app messages",
        "update manager Update",
        "video textures",
        "first camera list",
        "cameras",
        "GUI repaint",
        "read pixels while rendering",
        "delayed calls 32",
        "scene end of pass",
        "end frame",
        "apply pending screen requests",
        "font cache frame",
        "game centre callback",
    };
    EXPECT_EQ(Pass(), expected);
    EXPECT_FALSE(IsPlayerRendering());
}

// In the first pass, the present is followed by a drawing of its own, from "begin frame" to "end
// frame", so that the second pass has a picture to show. From then on the present comes right
// after the cursor event, at index 1.
TEST_F(PlayerLoopTest, TheFirstPassPresentsAtItsEndAndDrawsTheNextPicture)
{
    const Events first = Pass();
    EXPECT_EQ(Count(first, "present"), 1);
    const Events tail(std::find(first.begin(), first.end(), "present"), first.end());
    const Events expectedTail = {"present",     "begin frame", "first camera list", "cameras",
                                 "GUI repaint", "end frame",   "apply pending screen requests",
                                 "font cache frame", "game centre callback"};
    EXPECT_EQ(tail, expectedTail);
    const Events second = Pass();
    EXPECT_EQ(second[1], "present");
    EXPECT_EQ(Count(second, "present"), 1);
}

// The nested call returns true, adds no event and logs one message, so the outer pass keeps its
// usual length. The final pass shows that a refusal does not leave the loop blocked.
TEST_F(PlayerLoopTest, APassStartedInsideAPassIsRefused)
{
    Pass();
    const std::size_t passLength = Pass().size();
    LogCapture log;
    // Calls PlayerLoop directly and not Pass, which would clear the events the outer pass has
    // already recorded.
    hooks.duringWebStreams = [] { EXPECT_TRUE(PlayerLoop()); };
    EXPECT_EQ(Pass().size(), passLength);
    EXPECT_EQ(log.Messages(), Events{"PlayerLoop called recursively!"});
    hooks.duringWebStreams = nullptr;
    EXPECT_EQ(Pass().size(), passLength);
}

// At 25 frames per second a pass lasts 0.04 s, and 0.04 / 0.0125 = 3.2, so three whole steps fit.
// The hooks before and after the steps still run once each, while the script, physics and mode 1
// delayed calls run once per step.
TEST_F(PlayerLoopTest, ThreeFixedStepsRunTheBeforeStepsHookOnce)
{
    Pass();
    time->SetFixedDeltaTime(0.0125f);
    time->SetCaptureFramerate(25);
    // The first pass at the new rates is left unchecked; the counts are taken from the one after
    // it.
    Pass();
    const Events passEvents = Pass();
    EXPECT_EQ(Count(passEvents, "physics before fixed steps"), 1);
    EXPECT_EQ(Count(passEvents, "script FixedUpdate"), 3);
    EXPECT_EQ(Count(passEvents, "physics fixed step"), 3);
    EXPECT_EQ(Count(passEvents, "delayed calls 1"), 3);
    EXPECT_EQ(Count(passEvents, "physics after fixed steps"), 1);
    EXPECT_EQ(GetPlayerLoopTimings().fixedStepCount, 3u);
}

// With the playing flag off, the managers' steps and the scripts' FixedUpdate are skipped, yet the
// step is still counted and fixed time still moves on. Code that reads fixedStepCount can
// therefore not conclude that FixedUpdate ran.
TEST_F(PlayerLoopTest, WhileNotPlayingTheWorldStandsButScriptsAndTheFixedClockRun)
{
    Pass();
    SetPlayingFlag(false);
    // Pressed before the pass, so that processing the input would have something to act on.
    input->SetKeyState(275, true);
    const double fixedBefore = time->GetFixedTime();
    const Events passEvents = Pass();
    for (const char* skipped : {"physics before fixed steps", "script FixedUpdate", "physics fixed step",
                                "delayed calls 1", "physics after fixed steps", "animation update",
                                "physics update", "network network update", "physics before rendering"})
        EXPECT_EQ(Count(passEvents, skipped), 0) << skipped;
    EXPECT_EQ(Count(passEvents, "script Update"), 1);
    EXPECT_EQ(Count(passEvents, "script LateUpdate"), 1);
    EXPECT_EQ(GetPlayerLoopTimings().fixedStepCount, 1u);
    EXPECT_GT(time->GetFixedTime(), fixedBefore);
    // Input was not processed: the axis did not move.
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);
}

// Two passes are checked because the zero-time step has to come in each pass while the scale is
// zero, and not just when the scale changes.
TEST_F(PlayerLoopTest, TimeScaleZeroRunsTheZeroTimeStepAndNoFixedStep)
{
    Pass();
    time->SetTimeScale(0.0f);
    for (int pass = 0; pass < 2; ++pass)
    {
        const Events passEvents = Pass();
        EXPECT_EQ(Count(passEvents, "physics zero-time step"), 1);
        EXPECT_EQ(Count(passEvents, "script FixedUpdate"), 0);
        EXPECT_EQ(GetPlayerLoopTimings().fixedStepCount, 0u);
    }
}

// Visibility alone is not enough to get a vertex buffer: the pass with the invalid device leaves
// it null, and the next one with a valid device fills it.
TEST_F(PlayerLoopTest, VisibleSkinnedMeshesAreSkinnedOnlyInPassesWithAValidDevice)
{
    // Declared first so that it outlives the renderer and the mesh, which are destroyed at the end
    // of the test.
    ScopedRecordingDevice device;
    Mesh* mesh = NewTestObject<Mesh>();
    const Vector3f positions[] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
    mesh->SetVertices(positions, 3);
    const std::uint16_t indices[] = {0, 1, 2};
    mesh->SetTriangles(indices, 3, 0, kTriangles16Bit);
    BoneInfluence skin[3];
    // Gives each of the three vertices full weight on its first influence; one bind pose and one
    // bone, the object's own transform, complete the skin.
    for (BoneInfluence& influence : skin)
        influence.weight[0] = 1.0f;
    mesh->SetBoneWeights(skin, 3);
    mesh->SetBindPoses(&Matrix4x4f::identity, 1);
    GameObject& gameObject = CreateGameObject("Skinned", {"Transform", "SkinnedMeshRenderer"});
    auto& renderer = *gameObject.QueryComponent<SkinnedMeshRenderer>();
    SkinnedMeshRenderer::BoneArray bones {STLAllocator<PPtr<Transform>>(kMemRenderer)};
    bones.push_back(PPtr<Transform>(gameObject.QueryComponent<Transform>()));
    renderer.SetBones(bones);
    renderer.SetMesh(mesh);
    // Marks the renderer visible by hand, since the recorded cameras do no culling.
    renderer.HandleBecameVisible();

    hooks.deviceValid = false;
    Pass();
    EXPECT_EQ(renderer.GetVBO(), nullptr);
    hooks.deviceValid = true;
    Pass();
    EXPECT_NE(renderer.GetVBO(), nullptr);
    // The object goes before the mesh because its renderer still refers to the mesh.
    DestroyObjectImmediately(&gameObject);
    DestroyObjectLocked(mesh);
}

// A lost device stops the drawing half of the pass but not the game half: the scripts' Update
// still runs once. The message is expected twice for two passes, so it is not limited to the first
// failure.
TEST_F(PlayerLoopTest, ALostDeviceSkipsDrawingAndSaysSoEveryPass)
{
    Pass();
    hooks.deviceValid = false;
    LogCapture log;
    for (int pass = 0; pass < 2; ++pass)
    {
        const Events passEvents = Pass();
        for (const char* skipped :
             {"physics before rendering", "video textures", "first camera list", "cameras", "GUI repaint",
              "scene end of pass"})
            EXPECT_EQ(Count(passEvents, skipped), 0) << skipped;
        EXPECT_EQ(Count(passEvents, "handle invalid state"), 1);
        EXPECT_EQ(Count(passEvents, "script Update"), 1);
    }
    EXPECT_EQ(log.Messages(), Events(2, "Skipped rendering frame because GfxDevice is in invalid state (device lost)"));
}

TEST_F(PlayerLoopTest, ATextFieldTakingKeysEndsThePassWithInputAtRest)
{
    Pass();
    input->SetKeyState(275, true);
    // Turns text input on in the middle of the pass. The change from off to on is what makes the
    // loop clear the held keys and axes by the end of that pass.
    hooks.duringGUIEvents = [this] { input->SetTextFieldInput(true); };
    Pass();
    EXPECT_FALSE(input->IsKeyHeld(275));
    EXPECT_EQ(input->GetAxis("Horizontal"), 0.0f);

    // Still taking keys: nothing is reset again.
    input->SetKeyState(275, true);
    // The callback sets the flag again, but it was already on when the pass began, so there is no
    // change and the key stays held.
    Pass();
    EXPECT_TRUE(input->IsKeyHeld(275));
}

// The edges belong to the screen: with 320 by 480, a position of exactly (320, 480) is inside and
// an x of 321 is outside. The cursor event is the first of a pass, hence front().
TEST_F(PlayerLoopTest, TheCursorIsInsideOnlyWithinTheScreen)
{
    input->SetMousePosition(Vector2f(321.0f, 10.0f));
    EXPECT_EQ(Pass().front(), "cursor outside");
    input->SetMousePosition(Vector2f(320.0f, 480.0f));
    EXPECT_EQ(Pass().front(), "cursor inside");
}

// With vertical sync the rate is the refresh rate divided by the sync count, 60 / 2 = 30, and the
// target is ignored, as in the last case, where 10 gives way to 120. A refresh rate of 0 counts as
// 60. Without vertical sync the target applies, capped at 1000, and -1 gives 1000.
TEST_F(PlayerLoopTest, EffectiveFrameRateComesFromTheTargetOrTheRefreshRate)
{
    struct Case
    {
        int target;
        int vSyncCount;
        int refreshRate;
        int expected;
    } const cases[] = {{-1, 0, 60, 1000}, {30, 0, 60, 30}, {5000, 0, 60, 1000}, {-1, 2, 60, 30},
                       {-1, 1, 0, 60},    {10, 1, 120, 120}};
    for (const Case& c : cases)
    {
        SetTargetFrameRate(c.target);
        hooks.vSyncCount = c.vSyncCount;
        hooks.refreshRate = c.refreshRate;
        EXPECT_EQ(GetEffectiveTargetFrameRate(), c.expected) << c.target << " " << c.vSyncCount;
    }
    // The display link is handed the target as set, 10, and not the effective rate of 120.
    EXPECT_EQ(events.back(), "display link 10");
}

// Walks through the pause states in one sequence. A pause by the system outranks a plain one, so
// asking for a plain pause on top of it changes nothing and records nothing.
TEST_F(PlayerLoopTest, PauseStatesChangeAsTheSystemAndScriptsAsk)
{
    // Real time from the third pass on.
    time->SetCaptureFramerate(0);
    time->SetTimeScale(0.5f);
    for (int pass = 0; pass < 3; ++pass)
    {
        clock.now += 0.05;
        Pass();
    }
    // Created after the warm-up passes; the list is cleared next, so the comparison sees just the
    // events of the pause call.
    GameObject& listener = CreateGameObject("listener", {"Transform", "PauseListener"});
    events.clear();
    SetPlayerPause(kPlayerPausedBySystem);
    EXPECT_EQ(events, (Events{"audio paused", "cursor outside", "no cursor lock", "heard pause"}));
    events.clear();
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPausedBySystem);
    EXPECT_TRUE(events.empty());

    SetPlayerPause(kPlayerRunning);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
    EXPECT_EQ(events, (Events{"audio resumed", "platform resume", "heard resume"}));
    // The time paused is not seen: the next pass advances one nominal frame.
    const double before = time->GetDynamicTime();
    clock.now += 60.0;
    Pass();
    // The clock jumped by 60 s, but the pass advances 0.02 s, halved to 0.01 by the time scale of
    // 0.5.
    EXPECT_NEAR(time->GetDynamicTime() - before, 0.01, 1e-9);

    // A plain pause tells no one; a pause by the system on top of it does.
    events.clear();
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    EXPECT_EQ(events, Events{"audio paused"});
    SetPlayerPause(kPlayerPausedBySystem);
    EXPECT_EQ(events.back(), "heard pause");
    SetPlayerPause(kPlayerRunning);
    DestroyObjectImmediately(&listener);

    // Before the engine has started nothing changes.
    SetGlobalManager(kBuildSettingsSlot, nullptr);
    // With the build settings slot empty the request is ignored and the state stays running. The
    // manager taken out of the slot is still in the fixture's list, so TearDown destroys it as
    // usual.
    SetPlayerPause(kPlayerPaused);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);
}
// Keeps the run-in-background flag in a plain field, so the test can switch it without a full
// settings object.
class BackgroundSetting : public PlayerSettingsAccess
{
public:
    int GetDebugUnloadMode() const override { return 0; }
    bool GetRunInBackground() const override { return run; }
    void SetRunInBackground(bool value) override { run = value; }
    bool run = false;
};

// Only the change from off to on resumes the player. Setting the flag to true again while it is
// already on leaves a later pause in place.
TEST_F(PlayerLoopTest, TurningOnRunInBackgroundResumesAPausedPlayer)
{
    BackgroundSetting setting;
    SetPlayerSettingsAccess(&setting);
    SetPlayerPause(kPlayerPaused);
    SetRunInBackground(true);
    EXPECT_TRUE(GetRunInBackground());
    EXPECT_EQ(GetPlayerPauseState(), kPlayerRunning);

    SetPlayerPause(kPlayerPaused);
    SetRunInBackground(true);
    EXPECT_EQ(GetPlayerPauseState(), kPlayerPaused);
    SetRunInBackground(false);
    EXPECT_FALSE(GetRunInBackground());
    // The pause state is global, so it is returned to running for the next test. The access
    // pointer is then cleared because it refers to a local object about to go out of scope.
    SetPlayerPause(kPlayerRunning);
    SetPlayerSettingsAccess(nullptr);
}
} // namespace
